// Care sessions and the store's clinic configuration file.

#include "apoio.h"
#include "relogio.h"
#include "clinica_desktop/core/storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using core::Json;

namespace {

// The folder is the name "José da Silva" in lower case, without accents and with underscores for
// spaces. The tests pass either form to storage and expect the same folder.
const QString kSessoes = QStringLiteral("dados_local/pacientes/jose_da_silva/atendimentos");

// Returns the keys in iteration order, so comparing two results catches a field that moved as well
// as one that is missing.
std::vector<std::string> chaves(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// Keeps the order of the listing, so comparing ids also checks the sorting.
QStringList ids(const std::vector<storage::ResumoSessao>& lista) {
    QStringList out;
    for (const auto& r : lista) out << r.id;
    return out;
}

}  // namespace

TEST(Sessoes, CriarGravaORegistroEListarMostra) {
    apoio::BaseTemporaria base(false);
    // Must be in place before create_session: the id is the clock's time, here 2025-03-14
    // 09:30:05, giving 20250314_093005.
    const apoio::RelogioFixo relogio(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 5)));
    const auto [id, pasta] = storage::create_session(base.caminho(), QStringLiteral(" José da Silva "));
    EXPECT_EQ(id, QStringLiteral("20250314_093005"));
    EXPECT_EQ(pasta, base.em(kSessoes + QLatin1Char('/') + id));

    // The raw bytes are kept beside the parsed record because some checks concern how the text is
    // written, which parsing hides.
    const QByteArray bytes = base.ler(kSessoes + QLatin1Char('/') + id + QStringLiteral("/session.json"));
    const Json r = Json::parse(bytes.toStdString());
    EXPECT_EQ(chaves(r), (std::vector<std::string>{"status", "paciente", "modo", "marcacoes", "itens_orcamento",
                                                   "total", "criado_em", "atualizado_em"}));
    EXPECT_EQ(r["status"], "em_avaliacao");
    EXPECT_EQ(r["paciente"], "José da Silva");
    // An escaped accent would parse to the same string, so only the bytes show that it is stored
    // as plain UTF-8.
    EXPECT_TRUE(bytes.contains("\"paciente\": \"José da Silva\""));
    // Once parsed, 0 and 0.0 compare equal; the text shows that the total is written as a decimal
    // number.
    EXPECT_TRUE(bytes.contains("\"total\": 0.0"));
    EXPECT_EQ(r["criado_em"], r["atualizado_em"]);

    const auto lista = storage::list_sessions(base.caminho(), QStringLiteral("jose_da_silva"));
    // Stops the test here if the list is empty, before lista[0] is read.
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].id, id);
    EXPECT_EQ(lista[0].status, QStringLiteral("em_avaliacao"));
    EXPECT_EQ(lista[0].path, pasta);
    EXPECT_EQ(lista[0].atualizado_em, core::qs(r["atualizado_em"].get<std::string>()));
    // A listing for one patient leaves this field empty; list_today_sessions, which mixes
    // patients, fills it.
    EXPECT_TRUE(lista[0].paciente.isEmpty());
}

// Sessions created within one second keep apart instead of replacing each other.
TEST(Sessoes, CriadasNoMesmoSegundoNaoSeSobrepoem) {
    apoio::BaseTemporaria base(false);
    const apoio::RelogioFixo relogio(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 5)));
    QStringList criadas;
    // The first session keeps the bare time as its id, and the following ones take the first free
    // suffix, starting at _2.
    for (int i = 0; i < 3; ++i) criadas << storage::create_session(base.caminho(), QStringLiteral("Ana")).first;
    EXPECT_EQ(criadas, (QStringList{QStringLiteral("20250314_093005"), QStringLiteral("20250314_093005_2"),
                                    QStringLiteral("20250314_093005_3")}));
    const auto lista = ids(storage::list_sessions(base.caminho(), QStringLiteral("Ana")));
    EXPECT_EQ(lista.size(), 3);
    EXPECT_EQ(lista.front(), criadas.back());  // newest first
}

TEST(Sessoes, CarregarESalvar) {
    apoio::BaseTemporaria base(false);
    const QString id = storage::create_session(base.caminho(), QStringLiteral("José da Silva")).first;
    const QString arquivo = kSessoes + QLatin1Char('/') + id + QStringLiteral("/session.json");

    // Saving what was loaded changes only atualizado_em, in its place.
    Json r = storage::load_session(base.caminho(), QStringLiteral("José da Silva"), id);
    // Copied before the edits below, to serve as the reference for what saving must leave alone.
    Json antigo = r;
    // A stale stamp is planted so that a save which kept the caller's value would be noticed.
    r["atualizado_em"] = "2000-01-01T00:00:00";
    r["status"] = "finalizado";
    EXPECT_EQ(storage::save_session(base.caminho(), QStringLiteral("jose_da_silva"), id, r), base.em(arquivo));
    Json salvo = Json::parse(base.ler(arquivo).toStdString());
    EXPECT_EQ(chaves(salvo), chaves(antigo));
    EXPECT_NE(salvo["atualizado_em"], "2000-01-01T00:00:00");
    // The new stamp comes from the running clock and can't be predicted, so it is evened out, and
    // the status edit repeated on the reference, before the whole records are compared.
    salvo["atualizado_em"] = antigo["atualizado_em"];
    antigo["status"] = "finalizado";
    EXPECT_EQ(salvo, antigo);

    // Null saves an empty object, stamped.
    storage::save_session(base.caminho(), QStringLiteral("jose_da_silva"), id, Json());
    EXPECT_EQ(chaves(Json::parse(base.ler(arquivo).toStdString())), std::vector<std::string>{"atualizado_em"});

    // The session's folder must exist; an id that leaves the sessions folder is refused.
    EXPECT_THROW(storage::save_session(base.caminho(), QStringLiteral("jose_da_silva"), QStringLiteral("20240101_000000"),
                                       Json::object()),
                 core::ErroArquivo);
    // The refused save must not leave a new folder behind either.
    EXPECT_FALSE(base.existe(kSessoes + QStringLiteral("/20240101_000000")));
    // From the sessions folder, "../.." leads to dados_local/pacientes, which does exist. Checking
    // only that the folder exists would let this id through.
    EXPECT_THROW(storage::save_session(base.caminho(), QStringLiteral("jose_da_silva"), QStringLiteral("../.."),
                                       Json::object()),
                 core::ErroArquivo);
    // Null is accepted as an empty record, but any other value that isn't an object, such as this
    // array, raises.
    EXPECT_THROW(storage::save_session(base.caminho(), QStringLiteral("jose_da_silva"), id, Json::array()),
                 core::ErroArquivo);
    // Loading answers a path that leaves the folder with an empty object, where saving raises.
    EXPECT_EQ(storage::load_session(base.caminho(), QStringLiteral("jose_da_silva"), QStringLiteral("../../..")),
              Json::object());

    // Unreadable records load as an empty object.
    for (const QByteArray& conteudo : {QByteArray(), QByteArray("{\"status\": "), QByteArray("[1, 2]")}) {
        // The three contents are an empty file, JSON cut short, and valid JSON that is a list
        // instead of an object.
        base.escrever(arquivo, conteudo);
        EXPECT_EQ(storage::load_session(base.caminho(), QStringLiteral("jose_da_silva"), id), Json::object());
    }
    EXPECT_EQ(storage::load_session(base.caminho(), QStringLiteral("jose_da_silva"), QStringLiteral("nao_existe")),
              Json::object());
}

// Listings skip folders without a readable record and ignore loose files.
TEST(Sessoes, ListarPulaOQueNaoSeLe) {
    apoio::BaseTemporaria base(false);
    // This record has no atualizado_em. It must still be listed, with that field empty.
    base.escrever(kSessoes + QStringLiteral("/20250301_090000/session.json"), R"({"status": "em_avaliacao"})");
    base.escrever(kSessoes + QStringLiteral("/20250302_090000/session.json"),
                  R"({"status": "finalizado", "atualizado_em": "2025-03-02T10:00:00"})");
    base.escrever(kSessoes + QStringLiteral("/20250303_090000/session.json"), "{quebrado");
    base.escrever(kSessoes + QStringLiteral("/20250304_090000/preview.png"), "png");
    base.escrever(kSessoes + QStringLiteral("/20250305_090000.json"), "{}");

    const auto lista = storage::list_sessions(base.caminho(), QStringLiteral("José da Silva"));
    // Of the five entries only the two readable records remain, the later one first.
    EXPECT_EQ(ids(lista), (QStringList{QStringLiteral("20250302_090000"), QStringLiteral("20250301_090000")}));
    EXPECT_EQ(lista[0].atualizado_em, QStringLiteral("2025-03-02T10:00:00"));
    EXPECT_TRUE(lista[1].atualizado_em.isEmpty());
    // An unknown patient gives an empty list, not an error.
    EXPECT_TRUE(storage::list_sessions(base.caminho(), QStringLiteral("Ninguém")).empty());
}

TEST(Sessoes, SessoesDoDiaEmTodosOsPacientes) {
    apoio::BaseTemporaria base(false);
    const QString registro = QStringLiteral(R"({"status": "em_avaliacao"})");
    // The records hold only a status, so the day has to come from the folder name: 20250307_000005
    // belongs to 7 March and 20250306_235959 does not.
    for (const char* rel : {"ana/atendimentos/20250307_000005",  // just after midnight
                            "ana/atendimentos/20250306_235959",  // the day before
                            "bruno/atendimentos/20250307_101500", "bruno/atendimentos/20250307_080000"}) {
        base.escrever(QStringLiteral("dados_local/pacientes/%1/session.json").arg(QLatin1String(rel)), registro.toUtf8());
    }
    QDir().mkpath(base.em(QStringLiteral("dados_local/pacientes/bruno/atendimentos/20250307_120000")));  // no record
    QDir().mkpath(base.em(QStringLiteral("dados_local/pacientes/carla")));

    const auto lista = storage::list_today_sessions(base.caminho(), QDate(2025, 3, 7));
    // The order runs by time across patients: ana comes first by name but last here, because her
    // session began at 00:00:05.
    EXPECT_EQ(ids(lista), (QStringList{QStringLiteral("20250307_101500"), QStringLiteral("20250307_080000"),
                                       QStringLiteral("20250307_000005")}));
    ASSERT_EQ(lista.size(), 3u);
    // The record names no patient, so this value is the name of the patient's folder.
    EXPECT_EQ(lista[0].paciente, QStringLiteral("bruno"));
    EXPECT_EQ(lista[2].paciente, QStringLiteral("ana"));
    // Listing must not create the sessions folder of a patient who has none.
    EXPECT_FALSE(base.existe(QStringLiteral("dados_local/pacientes/carla/atendimentos")));

    // With no data folder at all: an empty list, and nothing created.
    apoio::BaseTemporaria vazia(false);
    EXPECT_TRUE(storage::list_today_sessions(vazia.caminho()).empty());
    EXPECT_FALSE(vazia.existe(QStringLiteral("dados_local")));
}

TEST(Sessoes, PreviewDeBytesOuDeArquivo) {
    apoio::BaseTemporaria base(false);
    // The length is given because the data contains zero bytes: 8 signature bytes, 2 zeros and 5
    // letters make 15. Without it the array would end at the first zero.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0bytes", 15);
    // No session was created beforehand: unlike save_session, saving a preview makes the folder it
    // needs.
    const QString destino = storage::save_preview_png(base.caminho(), QStringLiteral("Ana"), QStringLiteral("20250307_090000"), png);
    EXPECT_EQ(destino, base.em(QStringLiteral("dados_local/pacientes/ana/atendimentos/20250307_090000/preview.png")));
    EXPECT_EQ(base.ler(QStringLiteral("dados_local/pacientes/ana/atendimentos/20250307_090000/preview.png")), png);

    // From a file: content and modification time, replacing the earlier preview.
    base.escrever(QStringLiteral("origem.png"), "outra imagem");
    // Three days back, so a copy stamped with the time of writing would fail the check below.
    const QDateTime quando = QDateTime::currentDateTime().addDays(-3).addMSecs(-QDateTime::currentDateTime().time().msec());
    {
        // The file must be open to have its time set, and ReadWrite opens it without emptying it.
        // The block closes it before it is copied.
        QFile f(base.em(QStringLiteral("origem.png")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    storage::save_preview_png(base.caminho(), QStringLiteral("Ana"), QStringLiteral("20250307_090000"),
                              base.em(QStringLiteral("origem.png")));
    // The new content has 12 bytes against the earlier 15, so leftovers of the old preview would
    // show in the size.
    EXPECT_EQ(QFile(destino).size(), 12);
    EXPECT_EQ(base.ler(QStringLiteral("dados_local/pacientes/ana/atendimentos/20250307_090000/preview.png")),
              QByteArray("outra imagem"));
    EXPECT_EQ(QFileInfo(destino).lastModified().toSecsSinceEpoch(), quando.toSecsSinceEpoch());

    EXPECT_THROW(storage::save_preview_png(base.caminho(), QStringLiteral("Ana"), QStringLiteral("20250307_090000"),
                                           base.em(QStringLiteral("nao_existe.png"))),
                 core::ErroArquivo);
    // A missing source must leave the earlier preview as it was.
    EXPECT_EQ(base.ler(QStringLiteral("dados_local/pacientes/ana/atendimentos/20250307_090000/preview.png")),
              QByteArray("outra imagem"));
}

TEST(ConfigClinicaStore, CriaLeEGrava) {
    apoio::BaseTemporaria base(false);
    const QString arquivo = QStringLiteral("dados_local/config_clinica.json");
    // The first read also creates the file, holding an empty object, along with its folder.
    EXPECT_EQ(storage::load_clinic_config(base.caminho()), Json::object());
    EXPECT_EQ(base.ler(arquivo), QByteArray("{}"));
    EXPECT_EQ(storage::clinic_config_path(base.caminho()), base.em(arquivo));

    storage::save_clinic_config(base.caminho(), Json{{"nome", "Clínica Sorriso"}, {"cadeiras", 2}});
    // Pins the exact format: two-space indent, keys in the order given, accents unescaped and no
    // final line break.
    EXPECT_EQ(base.ler(arquivo), QByteArray("{\n  \"nome\": \"Clínica Sorriso\",\n  \"cadeiras\": 2\n}"));
    EXPECT_EQ(storage::load_clinic_config(base.caminho())["nome"], "Clínica Sorriso");

    // Null is written as an empty object, without the stamp that save_session adds.
    storage::save_clinic_config(base.caminho(), Json());
    EXPECT_EQ(base.ler(arquivo), QByteArray("{}"));

    for (const QByteArray& ruim : {QByteArray("{quebrado"), QByteArray("[]"), QByteArray()}) {
        base.escrever(arquivo, ruim);
        EXPECT_EQ(storage::load_clinic_config(base.caminho()), Json::object());
        EXPECT_EQ(base.ler(arquivo), ruim);  // reading never rewrites it
    }

    // A data root that cannot be made: the reader gives an empty object, the writer raises.
    apoio::BaseTemporaria bloqueada(false);
    // A plain file takes the place of the data folder, so the folder can't be created.
    bloqueada.escrever(QStringLiteral("dados_local"), "arquivo");
    EXPECT_EQ(storage::load_clinic_config(bloqueada.caminho()), Json::object());
    EXPECT_THROW(storage::save_clinic_config(bloqueada.caminho(), Json::object()), core::ErroArquivo);
}
