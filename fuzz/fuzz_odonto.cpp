// Chart records: any bytes load as a record or are refused with an error, and every
// annotation of a loaded record is shown as a row of the annotation list.
#include "apoio_fuzz.h"
#include "clinica_desktop/core/storage_odonto.h"
#include "clinica_desktop/modelo_marcacoes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QString caminho = fuzz::escrever(QStringLiteral("odontograma/registro.json"), fuzz::bytes(dados, n));
    core::Json registro;
    try {
        registro = storage::load_odonto_json(caminho);
    } catch (const core::ErroArquivo&) {
        return 0;
    }
    if (!registro.is_object()) return 0;
    const auto it = registro.find("marcacoes");
    if (it == registro.end() || !it->is_array()) return 0;
    const core::Json marcacoes = *it;
    const std::optional<int> selecionada = 0;
    ModeloMarcacoes modelo(marcacoes, selecionada);
    FUZZ_CONFIRMAR(modelo.rowCount() == static_cast<int>(marcacoes.size()));
    for (int i = 0; i < modelo.rowCount() && i < 64; ++i) {
        const QString linha = modelo.index(i).data().toString();
        FUZZ_CONFIRMAR(!linha.contains(u'\n'));
        modelo.index(i).data(Qt::ToolTipRole);
    }
    return 0;
}
