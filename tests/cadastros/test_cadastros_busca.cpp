// Pure rules of the registry: search over the patient folders, record labels, the folder of
// a listed patient and the footer lines.

#include "apoio.h"
#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A patients folder with records of every shape the search has to live with.
struct Pacientes {
    // Declared before raiz, which is worked out from its path: members are initialised in this
    // order.
    apoio::BaseTemporaria base{false};
    QString raiz = storage::patients_root(base.caminho());
    Pacientes() {
        ficha("maria_jose_santos", R"({"nome":"Maria José Santos","cpf":"123.456.789-00"})");
        ficha("jose_maria", R"({"nome":"José Maria","cpf":" 12345678900 "})");
        // No name, a CPF stored as a number, and capitals in the folder name: it must be found by
        // CPF, yet not by typing "ana".
        ficha("Ana_Beatriz", R"({"cpf":12345678900})");
        // bruno and carla hold the searched digits in their bytes but are expected in no CPF
        // result: the digits have to come from the cpf of a readable object.
        ficha("bruno", R"({"cpf":"123.456.789-00")");  // broken JSON
        ficha("carla", R"(["123.456.789-00"])");       // not an object
        ficha("daniel", R"({"nome":"Daniel"})");
        // CPFs that the bytes do not show as typed: an escaped digit, a number with an exponent.
        ficha("fabio", R"({"cpf":"98765432\u0031"})");
        // 5.5E3 is 5500.0. The search "5500.0" has the digits 55000, so the number must become
        // text with its ".0" to match.
        ficha("gil", R"({"cpf":5.5E3})");
        // With no ficha.json, this folder and the next are still listed when nothing is typed, but
        // a CPF rules them out.
        QDir(raiz).mkpath(QStringLiteral("eva sem ficha"));
        QDir(raiz).mkpath(QStringLiteral("zé (2)"));
        base.escrever(QStringLiteral("dados_local/pacientes/arquivo_solto.json"), "{}");
    }
    void ficha(const QString& pasta, const QByteArray& conteudo) {
        base.escrever(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(pasta), conteudo);
    }
};

TEST(BuscaCadastros, FiltrosDeNomeECpf) {
    Pacientes p;
    const QStringList todos = {QStringLiteral("Ana_Beatriz"), QStringLiteral("bruno"),
                               QStringLiteral("carla"),       QStringLiteral("daniel"),
                               QStringLiteral("eva sem ficha"), QStringLiteral("fabio"),
                               QStringLiteral("gil"),         QStringLiteral("jose_maria"),
                               QStringLiteral("maria_jose_santos"), QStringLiteral("zé (2)")};
    struct {
        // The name becomes a slug that is looked for inside the folder name: "Maria José" gives
        // maria_jose, found in maria_jose_santos but not in jose_maria.
        const char* nome;
        // All the digits must agree: "123.456.789-0" gives 1234567890, one digit short of
        // 12345678900, and finds nobody. A blank CPF is no filter, while "abc", which has no
        // digits, matches nobody rather than everybody.
        const char* cpf;
        // With both typed, both must match: "santos" leaves one of the three patients who share
        // that CPF. The order of the list counts too.
        QStringList esperado;
    } casos[] = {
        {"", "", todos},
        {"   ", "  ", todos},
        {"Maria José", "", {QStringLiteral("maria_jose_santos")}},
        {"JOSÉ", "", {QStringLiteral("jose_maria"), QStringLiteral("maria_jose_santos")}},
        {"ana", "", {}},  // the slug is lower case; the folder name is compared as stored
        // The CPF is matched on its digits, whatever punctuation either side has.
        {"", " 123.456.789-00 ", {QStringLiteral("Ana_Beatriz"), QStringLiteral("jose_maria"), QStringLiteral("maria_jose_santos")}},
        {"", "12345678900", {QStringLiteral("Ana_Beatriz"), QStringLiteral("jose_maria"), QStringLiteral("maria_jose_santos")}},
        {"", "123 456 789/00", {QStringLiteral("Ana_Beatriz"), QStringLiteral("jose_maria"), QStringLiteral("maria_jose_santos")}},
        {"", "123.456.789-0", {}},
        {"santos", "12345678900", {QStringLiteral("maria_jose_santos")}},
        {"", "abc", {}},
        {"eva", "123", {}},
        {"", "987654321", {QStringLiteral("fabio")}},
        {"", "5500.0", {QStringLiteral("gil")}},
        {"---", "", {}},  // slug "sem_nome"
    };
    for (const auto& c : casos) {
        EXPECT_EQ(cadastros::buscar(p.raiz, QString::fromUtf8(c.nome), QString::fromUtf8(c.cpf)), c.esperado)
            << c.nome << " / " << c.cpf;
    }
    EXPECT_TRUE(cadastros::buscar(p.base.em(QStringLiteral("nao_existe")), {}, {}).isEmpty());
}

TEST(RotuloAtendimento, CarimboDoNomeOuDataDaModificacao) {
    apoio::BaseTemporaria base(false);
    // A day that none of the names below carries, so a label with 09/07/24 shows that the
    // modification time was used.
    const QDateTime mod(QDate(2024, 7, 9), QTime(8, 0));
    auto criar = [&](const QString& nome) {
        base.escrever(nome, "{}");
        QFile f(base.em(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(mod, QFileDevice::FileModificationTime));
        return base.em(nome);
    };
    // The first stamp in a name wins: 20240315 over 20250101. A stamp must be a real date and
    // time, so 30 February, 24:60 and a time of four digits fall back to the file's date.
    struct {
        const char* nome;
        const char* rotulo;
    } casos[] = {
        {"odontograma_20250314_093000.json", "Atendimento 14/03/25"},
        {"x20240315_142501_20250101_000000.JSON", "Atendimento 15/03/24"},
        {"antigo.json", "Atendimento 09/07/24"},
        {"odontograma_20251314_093000.json", "Atendimento 09/07/24"},  // month 13
        {"odontograma_20250230_093000.json", "Atendimento 09/07/24"},
        {"odontograma_20250314_246000.json", "Atendimento 09/07/24"},
        {"odontograma_20250314_0930.json", "Atendimento 09/07/24"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cadastros::rotulo_atendimento(criar(QString::fromUtf8(c.nome))), QString::fromUtf8(c.rotulo)) << c.nome;
    // This file was never created, so there is neither a stamp nor a modification date to show.
    EXPECT_EQ(cadastros::rotulo_atendimento(base.em(QStringLiteral("sumiu.json"))), QStringLiteral("Atendimento"));
}

TEST(PastaPaciente, UsaAPastaListadaMesmoComNomeEstranho) {
    Pacientes p;
    const QString base = p.base.caminho();
    // A listed folder whose name is not a clean slug reaches its own records.
    EXPECT_EQ(cadastros::pasta_paciente(base, QStringLiteral("zé (2)"), QStringLiteral("odontograma")),
              QDir(p.raiz).filePath(QStringLiteral("zé (2)/odontograma")));
    // The setup made just "zé (2)", so this subfolder was created by pasta_paciente itself.
    EXPECT_TRUE(QFileInfo(QDir(p.raiz).filePath(QStringLiteral("zé (2)/odontograma"))).isDir());
    // Any other name goes through the slug; nothing escapes the patients folder.
    EXPECT_EQ(cadastros::pasta_paciente(base, QStringLiteral("Fábio Nunes")), QDir(p.raiz).filePath(QStringLiteral("fabio_nunes")));
    EXPECT_EQ(cadastros::pasta_paciente(base, QStringLiteral("..")), QDir(p.raiz).filePath(QStringLiteral("sem_nome")));
    // The slug drops the dots and the slash, which leaves a folder named config among the patients
    // and not dados_local/config.
    EXPECT_EQ(cadastros::pasta_paciente(base, QStringLiteral("../config")), QDir(p.raiz).filePath(QStringLiteral("config")));
    EXPECT_EQ(cadastros::pasta_paciente(base, QString()), QDir(p.raiz).filePath(QStringLiteral("sem_nome")));
}

TEST(Rodape, LinhasDoConsultorio) {
    apoio::BaseTemporaria base(false);
    const QString arq = base.em(QStringLiteral("clinica.json"));
    struct {
        const char* cfg;
        const char* l1;
        // With name and CRO empty the fixed parts "Dr(a). " and "  CRO " still meet, hence the
        // three spaces; the space at the end is trimmed.
        const char* l2;
        // Joins with • just the parts that are filled in: a null telefone leaves the e-mail alone,
        // with no separator.
        const char* l3;
    } casos[] = {
        {R"({})", "", "Dr(a).   CRO", ""},
        {R"({"endereco":" Rua A, 10 ","telefone":"(11) 5555-0000"})", "", "Dr(a).   CRO", "Rua A, 10 • (11) 5555-0000"},
        {R"({"nome_clinica":" Sorriso ","nome_dentista":"Ana Lima","cro":"SP-123","email":"a@b.c","telefone":null})",
         "Sorriso", "Dr(a). Ana Lima  CRO SP-123", "a@b.c"},
        {R"({"cro":12345})", "", "Dr(a).   CRO 12345", ""},
    };
    for (const auto& c : casos) {
        base.escrever(QStringLiteral("clinica.json"), c.cfg);
        const auto r = cadastros::rodape_clinica(config_clinica::ler_config(arq));
        EXPECT_EQ(r.linha1, QString::fromUtf8(c.l1)) << c.cfg;
        EXPECT_EQ(r.linha2, QString::fromUtf8(c.l2)) << c.cfg;
        EXPECT_EQ(r.linha3, QString::fromUtf8(c.l3)) << c.cfg;
    }
    // No file at all: every line as for empty settings.
    base.remover(QStringLiteral("clinica.json"));
    // A missing file must read as empty settings, where one that does not parse makes ler_config
    // throw.
    EXPECT_EQ(cadastros::rodape_clinica(config_clinica::ler_config(arq)).linha2, QStringLiteral("Dr(a).   CRO"));
}

}  // namespace

// How lists name patients: the record's name (else the folder's title form), with the birth
// date and CPF only beside a namesake; names compared without accents, case or extra blanks.
TEST(RotuloPaciente, NomeEDistintivoSoEntreHomonimos) {
    using cadastros::PacienteLista;
    const QVector<PacienteLista> todos = {
        {QStringLiteral("jose_silva"), QStringLiteral("José Silva"), QStringLiteral("01/02/1990"), QString()},
        {QStringLiteral("jose_silva_2"), QStringLiteral("JOSE  SILVA"), QString(), QStringLiteral("52998224725")},
        {QStringLiteral("jose_silva_3"), QStringLiteral("jose silva"), QString(), QString()},
        {QStringLiteral("ana_lima"), QStringLiteral("Ana Lima"), QStringLiteral("03/04/2011"), QStringLiteral("529.982.247-25")},
        {QStringLiteral("bia"), QString(), QString(), QString()},
        {QStringLiteral("ana_lima_2"), QStringLiteral("Ana/Lima"), QString(), QString()},
    };
    const QHash<QString, int> contagem = cadastros::contar_nomes(todos);
    const QStringList esperados = {
        QStringLiteral("José Silva — nasc. 01/02/1990"),
        QStringLiteral("JOSE  SILVA — CPF 529.982.247-25"),
        QStringLiteral("jose silva — sem data de nascimento nem CPF"),
        QStringLiteral("Ana Lima"),
        QStringLiteral("Bia"),
        QStringLiteral("Ana/Lima"),
    };
    for (qsizetype i = 0; i < todos.size(); ++i) EXPECT_EQ(cadastros::rotulo_paciente(todos[i], contagem), esperados[i]) << i;
    // Both known: both shown, so namesakes born the same day still differ.
    const QVector<PacienteLista> gemeos = {
        {QStringLiteral("a"), QStringLiteral("Ana"), QStringLiteral("01/01/2020"), QStringLiteral("52998224725")},
        {QStringLiteral("a_2"), QStringLiteral("Ana"), QStringLiteral("01/01/2020"), QStringLiteral("11144477735")},
    };
    EXPECT_EQ(cadastros::rotulo_paciente(gemeos[1], cadastros::contar_nomes(gemeos)),
              QStringLiteral("Ana — nasc. 01/01/2020, CPF 111.444.777-35"));
}

#ifndef _WIN32
// A link among the patients' folders (to another folder, or to one outside the data tree) is
// no patient: the registry lists only real folders, and a search by CPF reads nothing through it.
TEST(BuscaCadastros, PastaQueEhAtalhoNaoEhListada) {
    apoio::BaseTemporaria base;
    base.escrever(QStringLiteral("pacientes/ana/ficha.json"), R"({"nome": "Ana", "cpf": "529.982.247-25"})");
    base.escrever(QStringLiteral("fora/ficha.json"), R"({"nome": "Fora", "cpf": "529.982.247-25"})");
    const QString raiz = base.em(QStringLiteral("pacientes"));
    ASSERT_TRUE(QFile::link(base.em(QStringLiteral("fora")), raiz + QStringLiteral("/atalho")));
    testing::internal::CaptureStdout();
    EXPECT_EQ(cadastros::pastas_pacientes(raiz), QStringList{QStringLiteral("ana")});
    EXPECT_EQ(cadastros::buscar(raiz, {}, QStringLiteral("52998224725")), QStringList{QStringLiteral("ana")});
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("atalho"), std::string::npos) << log;
}
#endif
