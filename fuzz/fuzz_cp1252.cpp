// Text for the PDFs' standard fonts: any text becomes CP1252 bytes, one or more per
// character, none of them a control byte other than those of the input.
#include "apoio_fuzz.h"
#include "clinica_desktop/core/pdf_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QString entrada = fuzz::texto(dados, n);
    const QByteArray saida = pdf::cp1252(entrada);
    bool controle_na_entrada = false;
    for (const QChar c : entrada) controle_na_entrada |= c.unicode() < 0x20;
    if (!controle_na_entrada) {
        for (const char c : saida) FUZZ_CONFIRMAR(static_cast<unsigned char>(c) >= 0x20);
    }
    return 0;
}
