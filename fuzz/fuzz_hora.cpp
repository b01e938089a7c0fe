// The agenda's time and date parsing: any typed text gives an "HH:MM" in range or nothing.
#include "apoio_fuzz.h"
#include "clinica_desktop/agenda.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QString entrada = fuzz::texto(dados, n);
    if (const auto hora = agenda::parse_hora_flex(entrada)) {
        FUZZ_CONFIRMAR(hora->size() == 5 && hora->at(2) == u':');
        const int h = hora->left(2).toInt(), m = hora->mid(3).toInt();
        FUZZ_CONFIRMAR(h >= 0 && h <= 23 && m >= 0 && m <= 59);
    }
    // The first line as the date, the rest as the time, as the agenda's save receives them.
    const qsizetype quebra = entrada.indexOf(u'\n');
    const auto v = agenda::validar(entrada.left(quebra < 0 ? entrada.size() : quebra),
                                   quebra < 0 ? QString() : entrada.mid(quebra + 1));
    if (v.erro == agenda::Erro::Nenhum) FUZZ_CONFIRMAR(v.data.isValid() && v.hora.size() == 5);
    agenda::limitar_digitos(entrada, 2);
    agenda::valor_ao_sair(entrada, 23);
    return 0;
}
