/*
 * Checks how storage turns patient names into slugs and folders, lists JSON files, stamps times
 * and hands a path to an external opener. A name goes through slugify_name and becomes a folder
 * under dados_local/pacientes, which the path functions create when asked for it. The opener
 * tests, left out on Windows, write small shell scripts into the temporary folder and pass them as
 * the opener. Its end is reported from another thread, so these tests wait on the future in
 * FimDoAbridor before they look at any result.
 */
#include "apoio.h"
#include "relogio.h"
#include "clinica_desktop/core/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

TEST(Slug, ExemplosResolvidos) {
    // Runs of spaces and punctuation become one underscore, and those at the ends are dropped:
    // "_a__b_" gives "a_b". Accents go only where a letter splits into a base and a mark, as "Å"
    // does; "ø", "ß", "º" and "²" stay. When nothing is left the slug is "sem_nome".
    const struct {
        const char* entrada;
        const char* slug;
    } casos[] = {
        {"José da Silva", "jose_da_silva"},
        {"  Maria  Conceição ", "maria_conceicao"},
        {"Ana-Paula O'Neil", "ana_paula_o_neil"},
        {"MÜLLER, Jürgen", "muller_jurgen"},
        {"São João da Boa Vista", "sao_joao_da_boa_vista"},
        {"Dr. Çağlar", "dr_caglar"},
        {"Ångström", "angstrom"},
        {"João/Pedro 2º", "joao_pedro_2º"},
        {"Øyvind Ærø", "øyvind_ærø"},
        {"_a__b_", "a_b"},
        {"---", "sem_nome"},
        {"", "sem_nome"},
        {"jose_da_silva", "jose_da_silva"},
        {"Straße x²", "straße_x²"},
        {"!!!***", "sem_nome"},
        {"𝐀𝐁 tab\tnova\nlinha", "𝐀𝐁_tab_nova_linha"},  // letters without a lower-case form stay
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        const QString slug = storage::slugify_name(QString::fromUtf8(c.entrada));
        EXPECT_EQ(slug, QString::fromUtf8(c.slug));
        // Callers may pass a slug where a name is expected, as the "maria_souza" folder below
        // does, and must reach the same folder.
        EXPECT_EQ(storage::slugify_name(slug), slug) << "a slug is its own slug";
    }
    // A null QString is not the same as the empty one in the table, so it has its own check.
    EXPECT_EQ(storage::slugify_name(QString()), QStringLiteral("sem_nome"));
}

TEST(Slug, FormaDeTitulo) {
    // A letter after anything that is not a letter is capitalized, digits included: "2nd" becomes
    // "2Nd". The accents lost in the slug do not come back.
    const struct {
        const char* slug;
        const char* titulo;
    } casos[] = {
        {"jose_da_silva", "Jose Da Silva"},
        {"sem_nome", "Sem Nome"},
        {"ana_paula_2nd", "Ana Paula 2Nd"},
        {"joao_pedro_2º", "Joao Pedro 2º"},
        {"øyvind_ærø", "Øyvind Ærø"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(storage::titulo_slug(QString::fromUtf8(c.slug)), QString::fromUtf8(c.titulo));
    }
}

TEST(Pastas, PastaDoPacienteCriadaSobDemanda) {
    apoio::BaseTemporaria base(false);
    const QString b = base.caminho();

    // Names that differ only in accents, case or punctuation share one folder.
    const QString a = storage::patient_folder(b, QStringLiteral("José da Silva"));
    const QString c = storage::patient_folder(b, QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(a, c);
    EXPECT_EQ(a, base.em(QStringLiteral("dados_local/pacientes/jose_da_silva")));
    EXPECT_TRUE(QFileInfo(a).isDir());

    // Patients without a usable name all share this one folder.
    EXPECT_EQ(storage::patient_folder(b, QString()), base.em(QStringLiteral("dados_local/pacientes/sem_nome")));
    EXPECT_TRUE(base.existe(QStringLiteral("dados_local/pacientes/sem_nome")));

    // The third argument names a subfolder. Nothing has created maria_souza before, so the call
    // must make both levels.
    const QString odo = storage::patient_folder(b, QStringLiteral("maria_souza"), QStringLiteral("odontograma"));
    EXPECT_EQ(odo, base.em(QStringLiteral("dados_local/pacientes/maria_souza/odontograma")));
    EXPECT_TRUE(QFileInfo(odo).isDir());

    // ficha_path creates the folder, not the file.
    const QString ficha = storage::ficha_path(b, QStringLiteral("Ana"));
    EXPECT_EQ(ficha, base.em(QStringLiteral("dados_local/pacientes/ana/ficha.json")));
    EXPECT_TRUE(base.existe(QStringLiteral("dados_local/pacientes/ana")));
    EXPECT_FALSE(QFileInfo::exists(ficha));

    // The drafts folder is also created by asking for its path.
    EXPECT_TRUE(QFileInfo(storage::drafts_root(b)).isDir());
    EXPECT_EQ(storage::drafts_root(b), base.em(QStringLiteral("dados_local/rascunhos")));
}

TEST(Pastas, NomeLongoDeTrezentosCaracteres) {
    apoio::BaseTemporaria base(false);
    // The slug of plain "a" letters is the same text, so the folder name really has 300 bytes.
    const QString nome(300, QLatin1Char('a'));
    // Too long for most file systems (255 bytes): the error reaches the caller.
    EXPECT_THROW(storage::patient_folder(base.caminho(), nome), storage::ErroArquivo);
}

TEST(Pastas, ArquivoNoCaminhoDaPastaLevantaErro) {
    apoio::BaseTemporaria base(false);
    // The slug of "Ana" is "ana", so this file sits exactly where the patient's folder has to go.
    base.escrever(QStringLiteral("dados_local/pacientes/ana"), "não é pasta");
    EXPECT_THROW(storage::patient_folder(base.caminho(), QStringLiteral("Ana")), storage::ErroArquivo);
    // Nothing was replaced.
    EXPECT_EQ(base.ler(QStringLiteral("dados_local/pacientes/ana")), QByteArray("não é pasta"));
}

TEST(Pastas, ListaJsonsEmOrdemDeCodigo) {
    apoio::BaseTemporaria base(false);
    const QString dir = base.em(QStringLiteral("odo"));
    // Written out of order on purpose. The suffix matches in any case, so "A.JSON" and "b.Json"
    // are listed, while "a.json.bak" is not.
    for (const char* n : {"odontograma_20250102_101010.json", "odontograma_20241231_235959.json", "A.JSON",
                          "a.json.bak", "b.Json", "nota.txt", "Z.json", "é.json"}) {
        base.escrever(QStringLiteral("odo/") + QString::fromUtf8(n), "{}");
    }
    QStringList nomes;
    for (const QString& p : storage::list_jsons(dir)) nomes << QFileInfo(p).fileName();
    // Order is by character code: capitals, then small letters, then "é". For the dated names this
    // is also the order in time, 20241231 before 20250102.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("A.JSON"), QStringLiteral("Z.json"), QStringLiteral("b.Json"),
                                  QStringLiteral("odontograma_20241231_235959.json"),
                                  QStringLiteral("odontograma_20250102_101010.json"), QStringLiteral("é.json")}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(storage::list_jsons(base.em(QStringLiteral("nao_existe"))).isEmpty());
}

TEST(Pastas, CarimboDeTempo) {
    {
        // The fixed clock lasts as long as this object; the inner braces end it before the system
        // clock is checked. The 7 seconds must be padded to "07".
        const apoio::RelogioFixo relogio(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 7)));
        EXPECT_EQ(storage::_ts_now(), QStringLiteral("20241231_235907"));
        EXPECT_EQ(storage::_iso_now(), QStringLiteral("2024-12-31T23:59:07"));
    }
    // Without a fixed clock, the system's.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    // The text has whole seconds only: at 10:00:05.800 it reads 10:00:05, earlier than the call
    // itself. The second taken off `antes` allows for that.
    const QDateTime lido = QDateTime::fromString(storage::_iso_now(), Qt::ISODate);
    EXPECT_TRUE(lido >= antes && lido <= QDateTime::currentDateTime()) << storage::_iso_now().toStdString();
}

// A command as the opener (xdg-open, open) is how Linux and macOS open files; Windows opens
// through the shell's "open" action, checked under Wine in tests/windows.
#ifndef _WIN32
// How the opener ended, as reported from the thread that waits for it.
struct FimDoAbridor {
    // Must be declared before `fim`, whose initializer takes the future from it.
    std::promise<QString> prometido;
    std::future<QString> fim = prometido.get_future();
    // The callback keeps a pointer to this object, which must therefore outlive the opener. A
    // promise can be set only once, so each opening needs its own FimDoAbridor.
    std::function<void(const QString&)> avisar() {
        return [this](const QString& falha) { prometido.set_value(falha); };
    }
    // False means that the time ran out. The tests assert this before fim.get(), which would
    // otherwise block without a limit if the opener never ended.
    bool terminou(std::chrono::milliseconds ms = std::chrono::seconds(10)) {
        return fim.wait_for(ms) == std::future_status::ready;
    }
};

TEST(Abrir, CaminhoComEspacosEAspasChegaComoUmArgumento) {
    apoio::BaseTemporaria base(false);
    // A stand-in opener that records each argument it gets on its own line.
    const QString registro = base.em(QStringLiteral("args.txt"));
    const QString abridor = base.em(QStringLiteral("abridor.sh"));
    // Only %1 is replaced by arg; the %s stays for the shell's printf. A path split into several
    // arguments would give several lines in the record.
    base.escrever(QStringLiteral("abridor.sh"),
                  QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
                      .arg(registro)
                      .toUtf8());
    // Without the execute bit the script could not be started.
    QFile::setPermissions(abridor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString alvo = base.em(QStringLiteral("Pasta do \"João\" $(touch x); 'a'.pdf"));
    FimDoAbridor fim;
    storage::open_in_explorer(alvo, abridor, fim.avisar());
    ASSERT_TRUE(fim.terminou());
    // An empty text reports success; a failure carries its message.
    EXPECT_EQ(fim.fim.get(), QString());
    EXPECT_EQ(QString::fromUtf8(base.ler(QStringLiteral("args.txt"))), alvo + QLatin1Char('\n'));
    EXPECT_FALSE(base.existe(QStringLiteral("x")));
}

// An opener that cannot be started fails at once; one that ends with a failure (xdg-open's 3:
// no application for the file) reports it once it has ended.
TEST(Abrir, FalhaDoAbridorChegaAoChamador) {
    apoio::BaseTemporaria base(false);
    EXPECT_THROW(storage::open_in_explorer(base.caminho(), base.em(QStringLiteral("nao_existe.sh"))),
                 storage::ErroArquivo);
    base.escrever(QStringLiteral("falha.sh"), "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(base.em(QStringLiteral("falha.sh")), QFile::ReadOwner | QFile::ExeOwner);
    FimDoAbridor fim;
    // The script does start, so the call itself must not throw: exit status 3 is known only later
    // and comes through the callback.
    EXPECT_NO_THROW(storage::open_in_explorer(base.caminho(), base.em(QStringLiteral("falha.sh")), fim.avisar()));
    ASSERT_TRUE(fim.terminou());
    EXPECT_TRUE(fim.fim.get().endsWith(QStringLiteral("falha.sh terminou com código 3")));
}

// The opener is not waited for: xdg-open can run the viewer itself and end only when it closes.
TEST(Abrir, NaoEsperaOAbridorTerminar) {
    apoio::BaseTemporaria base(false);
    const QString fifo = base.em(QStringLiteral("liberar"));
    // A named pipe holds the script back: opening it for reading blocks until someone opens it for
    // writing, so the "viewer" stays open for as long as the test wants, without timed sleeps.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    base.escrever(QStringLiteral("visualizador.sh"), QStringLiteral("#!/bin/sh\nread x < '%1'\n").arg(fifo).toUtf8());
    QFile::setPermissions(base.em(QStringLiteral("visualizador.sh")), QFile::ReadOwner | QFile::ExeOwner);
    FimDoAbridor fim;
    storage::open_in_explorer(base.caminho(), base.em(QStringLiteral("visualizador.sh")), fim.avisar());
    // Back while the "viewer" is still open.
    EXPECT_FALSE(fim.terminou(std::chrono::milliseconds(50)));
    QFile liberar(fifo);
    // This open in turn waits until the script has the pipe open for reading.
    ASSERT_TRUE(liberar.open(QIODevice::WriteOnly));
    // The newline completes the shell's `read`. At end of file without one, `read` returns a
    // failure status, which would become the script's own and be reported as an error.
    liberar.write("\n");
    liberar.close();
    ASSERT_TRUE(fim.terminou());
    EXPECT_EQ(fim.fim.get(), QString());
}
#endif

}  // namespace
