// The patient record: read from any bytes, and when it is a readable object, changed by a
// writer (the agreed value and an appointment): every other key is kept as it was, and what
// was written reads back. An unreadable record is refused and left as it was.
#include "apoio_fuzz.h"
#include "clinica_desktop/agenda.h"
#include "clinica_desktop/core/storage_ficha.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QByteArray entrada = fuzz::bytes(dados, n);
    const QString caminho = fuzz::escrever(QStringLiteral("paciente/ficha.json"), entrada);
    const storage::FichaLida lida = storage::ler_ficha(caminho);
    if (lida.estado != storage::EstadoFicha::objeto) {
        try {
            storage::alterar_ficha(caminho, storage::SeAusente::recusar, [](core::Json&) {});
            FUZZ_CONFIRMAR(false && "an unreadable record was written");
        } catch (const storage::FichaIlegivel&) {
        }
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        FUZZ_CONFIRMAR(f.readAll() == entrada);
        return 0;
    }
    agenda::linhas_agenda(lida.dados);
    const core::Json item = agenda::montar_item(QDate(2025, 3, 5), QStringLiteral("09:30"), QStringLiteral("obs"),
                                                QStringLiteral("2025-03-01T10:00:00"));
    const core::Json gravada = storage::alterar_ficha(caminho, storage::SeAusente::recusar, [&](core::Json& ficha) {
        ficha["orcamento"] = core::Json{{"valor_final", 10.5}, {"salvo_em", "2025-03-01T10:00:00"}};
        agenda::anexar_item(ficha, item);
    });
    const storage::FichaLida relida = storage::ler_ficha(caminho);
    FUZZ_CONFIRMAR(relida.estado == storage::EstadoFicha::objeto && relida.dados == gravada);
    for (const auto& [chave, valor] : lida.dados.items()) {
        if (chave != "orcamento" && chave != "agendamentos") FUZZ_CONFIRMAR(relida.dados.at(chave) == valor);
    }
    return 0;
}
