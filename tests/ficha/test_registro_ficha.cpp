// The patient record file: its exact bytes, what each writer keeps, and what survives
// damaged files and failed writes.

#include "apoio.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using core::Json;

namespace {

const QString kFicha = QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json");

// The record's bytes with every "YYYY-MM-DDTHH:MM:SS" replaced by a fixed mark.
QString sem_horario(const QByteArray& bytes) {
    QString s = QString::fromUtf8(bytes);
    s.replace(QRegularExpression(QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")),
              QStringLiteral("<agora>"));
    return s;
}

Json ler(const apoio::BaseTemporaria& base, const QString& rel) {
    return Json::parse(base.ler(rel).toStdString());
}

std::vector<std::string> chaves(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

storage::CamposFicha campos(const QString& nome, const QString& telefone = {}) {
    return {nome, QStringLiteral(" 123.456.789-00 "), QStringLiteral("jose@exemplo.com.br"), telefone,
            QStringLiteral("Rua São João, 10"), QStringLiteral("07/03/1980")};
}

const Json kAgendamentos = Json::parse(R"([
  {"data": "2025-03-10", "hora": "09:00", "obs": "", "criado_em": "2025-03-01T10:00:00"},
  {"data": "2025-03-12", "hora": "14:30", "obs": "retorno", "criado_em": "2025-03-01T10:05:00"}
])");

}  // namespace

TEST(RegistroFicha, FormularioGravaOsBytesDoFormato) {
    apoio::BaseTemporaria base(false);
    const auto salva = storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("  José da Silva "),
                                                                               QStringLiteral("(11) 99999-0000")));
    EXPECT_EQ(salva.slug, QStringLiteral("jose_da_silva"));
    EXPECT_TRUE(salva.copia_ilegivel.isEmpty());
    EXPECT_EQ(sem_horario(base.ler(kFicha)),
              QStringLiteral("{\n"
                             "  \"nome\": \"José da Silva\",\n"
                             "  \"cpf\": \"123.456.789-00\",\n"
                             "  \"telefone\": \"(11) 99999-0000\",\n"
                             "  \"email\": \"jose@exemplo.com.br\",\n"
                             "  \"endereco\": \"Rua São João, 10\",\n"
                             "  \"nascimento\": \"07/03/1980\",\n"
                             "  \"atualizado_em\": \"<agora>\",\n"
                             "  \"agendamentos\": []\n"
                             "}"));
}

// Same slug, same record: the later save replaces the personal data, keeps the appointments
// and the agreed value where they were.
TEST(RegistroFicha, MesmoSlugCompartilhaARegistroEGuardaChavesAlheias) {
    apoio::BaseTemporaria base(false);
    storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("José da Silva"), QStringLiteral("1111")));
    storage::alterar_ficha_paciente(base.caminho(), QStringLiteral("jose_da_silva"), storage::SeAusente::recusar,
                                    [](Json& f) {
                                        f["agendamentos"] = kAgendamentos;
                                        f["orcamento"] = {{"valor_final", 1500.5}, {"salvo_em", "2025-03-02T08:00:00"}};
                                    });
    storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("JOSE DA SILVA"), QStringLiteral("2222")));

    const Json f = ler(base, kFicha);
    EXPECT_EQ(chaves(f), (std::vector<std::string>{"nome", "cpf", "telefone", "email", "endereco", "nascimento",
                                                   "atualizado_em", "agendamentos", "orcamento"}));
    EXPECT_EQ(f["nome"], "JOSE DA SILVA");
    EXPECT_EQ(f["telefone"], "2222");
    EXPECT_EQ(f["agendamentos"], kAgendamentos);
    EXPECT_EQ(f["orcamento"]["valor_final"], 1500.5);
    EXPECT_EQ(QDir(base.em(QStringLiteral("dados_local/pacientes"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("jose_da_silva")});
}

// A record begun by the agenda gets the personal data in front of its appointments.
TEST(RegistroFicha, FormularioSobreRegistroDaAgendaPoeDadosAntes) {
    apoio::BaseTemporaria base(false);
    base.escrever(kFicha, core::serializar_json(Json{{"agendamentos", kAgendamentos}}));
    storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("José da Silva")));
    const Json f = ler(base, kFicha);
    EXPECT_EQ(chaves(f).front(), "nome");
    EXPECT_EQ(chaves(f).back(), "agendamentos");
    EXPECT_EQ(f["agendamentos"], kAgendamentos);
}

// A patient folder that holds the patient's charts but no record: the record was there (the
// form is the only writer that makes one), so the form refuses until the user says to make it
// again; an empty folder (left by a reader) is simply a new patient's.
TEST(RegistroFicha, FormularioNaoRefazSozinhoARegistroDeUmaPastaComArquivos) {
    core::TemposTrava curtos;
    curtos.ausente_ms = 100;
    core::definir_tempos_trava(curtos);
    apoio::BaseTemporaria base(false);
    base.escrever(QStringLiteral("dados_local/pacientes/jose_da_silva/odontograma/odontograma_20250101_080000.json"), "{}");
    EXPECT_THROW(storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("José da Silva"))),
                 storage::FichaAusente);
    EXPECT_FALSE(QFileInfo::exists(base.em(kFicha)));
    storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("José da Silva")), {}, true);
    EXPECT_EQ(ler(base, kFicha)["nome"], "José da Silva");

    QDir().mkpath(base.em(QStringLiteral("dados_local/pacientes/ana")));
    storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("Ana")));
    EXPECT_TRUE(QFileInfo::exists(base.em(QStringLiteral("dados_local/pacientes/ana/ficha.json"))));
    core::definir_tempos_trava({});
}

TEST(RegistroFicha, NomeSoDeSimbolosVaiParaSemNome) {
    apoio::BaseTemporaria base(false);
    const auto salva = storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("!!!")));
    EXPECT_EQ(salva.slug, QStringLiteral("sem_nome"));
    EXPECT_EQ(ler(base, QStringLiteral("dados_local/pacientes/sem_nome/ficha.json"))["nome"], "!!!");
}

// A damaged record: the form still saves (without appointments it cannot read) but keeps
// the old bytes beside the new record; the other writers refuse and leave it alone.
TEST(RegistroFicha, RegistroDanificado) {
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        bool guarda_agendamentos;  // the form's new record still has agendamentos
        bool ilegivel;             // the shared writer refuses it
        bool copia;                // the form keeps the old bytes beside the new record
    };
    const Caso casos[] = {
        {"vazio", "", false, true, false},
        {"truncado", "{\n  \"nome\": \"José\",\n  \"agendamentos\": [", false, true, true},
        {"nao_json", "isto não é json", false, true, true},
        {"lista", "[{\"nome\": \"José\"}]", false, true, true},
        {"agendamentos_texto", R"({"nome": 5, "agendamentos": "amanhã", "orcamento": 3})", false, false, true},
        {"agendamentos_lista", R"({"nome": ["x"], "agendamentos": [], "orcamento": {"valor_final": 1}})", true, false,
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        apoio::BaseTemporaria base(false);
        base.escrever(kFicha, c.conteudo);

        // Shared writer (agenda, agreed value): refuses an unreadable record, file unchanged.
        if (c.ilegivel) {
            EXPECT_THROW(storage::alterar_ficha_paciente(base.caminho(), QStringLiteral("José da Silva"),
                                                         storage::SeAusente::criar, [](Json& f) { f["x"] = 1; }),
                         storage::FichaIlegivel);
            EXPECT_EQ(base.ler(kFicha), c.conteudo);
            EXPECT_EQ(storage::load_patient_profile(base.caminho(), QStringLiteral("jose_da_silva")), Json::object());
            EXPECT_EQ(storage::nome_exibicao_paciente(base.caminho(), QStringLiteral("jose_da_silva")),
                      QStringLiteral("Jose Da Silva"));
        }

        const auto salva = storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("José da Silva")));
        const Json f = ler(base, kFicha);
        EXPECT_EQ(f["nome"], "José da Silva");
        EXPECT_EQ(f.contains("agendamentos"), c.guarda_agendamentos);
        if (!c.ilegivel) {
            EXPECT_TRUE(f.contains("orcamento"));
        }
        if (c.copia) {
            ASSERT_FALSE(salva.copia_ilegivel.isEmpty());
            QFile copia(salva.copia_ilegivel);
            ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
            EXPECT_EQ(copia.readAll(), c.conteudo);
        } else {
            EXPECT_TRUE(salva.copia_ilegivel.isEmpty());
        }
    }
}

TEST(RegistroFicha, EscritorComumMudaSoSuasChaves) {
    apoio::BaseTemporaria base(false);
    const QString caminho = base.em(kFicha);

    // Missing record: refusing writes nothing, creating starts from an empty object.
    EXPECT_THROW(storage::alterar_ficha_paciente(base.caminho(), QStringLiteral("José da Silva"),
                                                 storage::SeAusente::recusar, [](Json& f) { f["orcamento"] = 1; }),
                 storage::FichaAusente);
    EXPECT_FALSE(QFileInfo::exists(caminho));
    storage::alterar_ficha(caminho, storage::SeAusente::criar, [](Json& f) { f["agendamentos"] = Json::array(); });
    EXPECT_EQ(base.ler(kFicha), QByteArray("{\n  \"agendamentos\": []\n}"));

    // A replaced key keeps its place; a new key goes at the end.
    base.escrever(kFicha, R"({"nome": "Ana", "orcamento": {"valor_final": 1}, "cpf": "1"})");
    for (double valor : {200.0, 350.25}) {
        storage::alterar_ficha(caminho, storage::SeAusente::recusar, [&](Json& f) {
            f["orcamento"] = {{"valor_final", valor}, {"salvo_em", "2025-03-07T09:05:30"}};
            f["extra"] = true;
        });
    }
    const Json f = ler(base, kFicha);
    EXPECT_EQ(chaves(f), (std::vector<std::string>{"nome", "orcamento", "cpf", "extra"}));
    EXPECT_EQ(f["orcamento"]["valor_final"], 350.25);

    // A failure inside the change writes nothing.
    const QByteArray antes = base.ler(kFicha);
    EXPECT_THROW(storage::alterar_ficha(caminho, storage::SeAusente::recusar,
                                        [](Json& f) {
                                            f.clear();
                                            throw std::runtime_error("falhou");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(base.ler(kFicha), antes);
}

TEST(RegistroFicha, SavePatientProfileSubstituiPelasSeisChaves) {
    apoio::BaseTemporaria base(false);
    base.escrever(kFicha, core::serializar_json(Json{{"nascimento", "1980"}, {"agendamentos", kAgendamentos}}));
    const QString caminho = storage::save_patient_profile(base.caminho(), QStringLiteral(" José da Silva "),
                                                          QString(), QStringLiteral(" 9 "), {}, {});
    EXPECT_EQ(caminho, base.em(kFicha));
    const Json f = ler(base, kFicha);
    EXPECT_EQ(chaves(f), (std::vector<std::string>{"nome", "cpf", "telefone", "email", "endereco", "atualizado_em"}));
    EXPECT_EQ(f["nome"], "José da Silva");
    EXPECT_EQ(f["cpf"], "");
    EXPECT_EQ(f["telefone"], "9");
}

TEST(RegistroFicha, NomeDeExibicao) {
    struct Caso {
        const char* slug;
        QByteArray ficha;  // empty: no file
        QString esperado;
    };
    const Caso casos[] = {
        {"maria_da_silva", R"({"nome": "  Maria da Silva  "})", QStringLiteral("Maria da Silva")},
        {"maria_da_silva", R"({"cpf": "1"})", QStringLiteral("Maria Da Silva")},
        {"maria_da_silva", R"({"nome": "   "})", QStringLiteral("Maria Da Silva")},
        {"maria_da_silva", R"({"nome": 42})", QStringLiteral("Maria Da Silva")},
        {"maria_da_silva", "", QStringLiteral("Maria Da Silva")},
        {"  ", "", QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.slug);
        apoio::BaseTemporaria base(false);
        if (!c.ficha.isEmpty()) base.escrever(QStringLiteral("dados_local/pacientes/maria_da_silva/ficha.json"), c.ficha);
        EXPECT_EQ(storage::nome_exibicao_paciente(base.caminho(), QString::fromUtf8(c.slug)), c.esperado);
    }
}

// Nothing that stands in the way of the patient's folder or record makes the store crash or
// change what is on disk; the writers raise, the reader gives an empty object.
TEST(RegistroFicha, PastaOuArquivoNoCaminho) {
    apoio::BaseTemporaria base(false);
    // A file where the patient folder should be.
    base.escrever(QStringLiteral("dados_local/pacientes/jose_da_silva"), "não sou pasta");
    EXPECT_THROW(storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("José da Silva"))),
                 core::ErroArquivo);
    EXPECT_EQ(storage::load_patient_profile(base.caminho(), QStringLiteral("José da Silva")), Json::object());
    EXPECT_EQ(storage::nome_exibicao_paciente(base.caminho(), QStringLiteral("jose_da_silva")),
              QStringLiteral("Jose Da Silva"));
    EXPECT_EQ(base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva")), QByteArray("não sou pasta"));

    // A folder where ficha.json should be.
    QDir().mkpath(base.em(QStringLiteral("dados_local/pacientes/ana/ficha.json")));
    EXPECT_THROW(storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("Ana"))), core::ErroArquivo);
    EXPECT_THROW(storage::save_patient_profile(base.caminho(), QStringLiteral("Ana"), {}, {}, {}, {}),
                 core::ErroArquivo);
    EXPECT_EQ(storage::load_patient_profile(base.caminho(), QStringLiteral("Ana")), Json::object());
    EXPECT_TRUE(QFileInfo(base.em(QStringLiteral("dados_local/pacientes/ana/ficha.json"))).isDir());

    // A name too long for a folder name.
    EXPECT_THROW(storage::salvar_ficha_formulario(base.caminho(), campos(QString(300, QLatin1Char('a')))),
                 core::ErroArquivo);
}

// The write goes to a temporary file that is renamed over the record only once complete: a
// write cut short (here by a file-size limit, as a full disk would) leaves the old record
// whole and no temporary file behind.
TEST(RegistroFicha, GravacaoInterrompidaPreservaORegistroAnterior) {
    apoio::BaseTemporaria base(false);
    storage::salvar_ficha_formulario(base.caminho(), campos(QStringLiteral("José da Silva")));
    storage::alterar_ficha_paciente(base.caminho(), QStringLiteral("jose_da_silva"), storage::SeAusente::recusar,
                                    [](Json& f) { f["agendamentos"] = kAgendamentos; });
    const QByteArray antes = base.ler(kFicha);
    ASSERT_LT(antes.size(), 4096);

    auto* anterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limite = original;
    limite.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);

    storage::CamposFicha grandes = campos(QStringLiteral("José da Silva"));
    grandes.endereco = QString(64 * 1024, QLatin1Char('x'));
    bool falhou_form = false;
    bool falhou_comum = false;
    try {
        storage::salvar_ficha_formulario(base.caminho(), grandes);
    } catch (const core::ErroArquivo&) {
        falhou_form = true;
    }
    try {
        storage::alterar_ficha_paciente(base.caminho(), QStringLiteral("jose_da_silva"), storage::SeAusente::recusar,
                                        [](Json& f) { f["obs"] = std::string(64 * 1024, 'y'); });
    } catch (const core::ErroArquivo&) {
        falhou_comum = true;
    }
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, anterior);

    EXPECT_TRUE(falhou_form);
    EXPECT_TRUE(falhou_comum);
    EXPECT_EQ(base.ler(kFicha), antes);
    EXPECT_EQ(QDir(base.em(QStringLiteral("dados_local/pacientes/jose_da_silva"))).entryList(QDir::Files),
              QStringList{QStringLiteral("ficha.json")});
}

// Whether a stored record and the typed fields are two people: another CPF (by its digits) or
// another birth date (by its numbers); missing data on either side decides nothing.
TEST(RegistroFicha, HomonimoEhOutraPessoaPorCpfOuNascimento) {
    struct {
        const char* registro;
        const char* cpf;
        const char* nascimento;
        bool outra;
    } casos[] = {
        {R"({"nome": "José", "cpf": "123.456.789-00", "nascimento": "07/03/1980"})", "12345678900", "7/3/1980", false},
        {R"({"nome": "José", "cpf": "123.456.789-00"})", "987.654.321-00", "", true},
        {R"({"nome": "José", "nascimento": "07/03/1980"})", "", "08/03/1980", true},
        {R"({"nome": "José", "cpf": "123.456.789-00"})", "", "01/01/1990", false},
        {R"({"nome": "José", "cpf": ""})", "987.654.321-00", "", false},
        {R"({"agendamentos": []})", "987.654.321-00", "01/01/1990", false},  // made by the agenda
        {R"({"nome": 5, "cpf": "1"})", "2", "", false},                       // no name as text
    };
    for (const auto& c : casos) {
        storage::CamposFicha f{QStringLiteral("José"), QString::fromUtf8(c.cpf), {}, {}, {}, QString::fromUtf8(c.nascimento)};
        EXPECT_EQ(storage::outra_pessoa(Json::parse(c.registro), f), c.outra) << c.registro << " / " << c.cpf;
    }
}

// "Cadastrar como outro paciente" takes the first numbered folder of the slug that holds this
// same person, else the first free one; every such folder name is a slug of its own.
TEST(RegistroFicha, PastaDeOutroPacienteComOMesmoNome) {
    apoio::BaseTemporaria base(false);
    auto gravar = [&](const char* pasta, const char* json) {
        base.escrever(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QString::fromLatin1(pasta)), json);
    };
    gravar("jose_da_silva", R"({"nome": "José da Silva", "cpf": "111"})");
    storage::CamposFicha novo{QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("222"), {}, {}, {}, {}};
    const auto h = storage::homonimo_diferente(base.caminho(), novo);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->slug, QStringLiteral("jose_da_silva"));
    EXPECT_EQ(h->cpf, QStringLiteral("111"));
    EXPECT_EQ(storage::pasta_para_outro(base.caminho(), novo), QStringLiteral("jose_da_silva_2"));
    EXPECT_EQ(storage::slugify_name(QStringLiteral("jose_da_silva_2")), QStringLiteral("jose_da_silva_2"));

    gravar("jose_da_silva_2", R"({"nome": "José da Silva", "cpf": "333"})");
    EXPECT_EQ(storage::pasta_para_outro(base.caminho(), novo), QStringLiteral("jose_da_silva_3"));
    gravar("jose_da_silva_3", R"({"nome": "Jose da Silva", "cpf": "2.2.2"})");
    EXPECT_EQ(storage::pasta_para_outro(base.caminho(), novo), QStringLiteral("jose_da_silva_3"));

    const auto salva = storage::salvar_ficha_formulario(base.caminho(), novo, QStringLiteral("jose_da_silva_3"));
    EXPECT_EQ(salva.slug, QStringLiteral("jose_da_silva_3"));
    EXPECT_EQ(ler(base, QStringLiteral("dados_local/pacientes/jose_da_silva_3/ficha.json"))["nome"], "JOSÉ DA SILVA");
    EXPECT_EQ(ler(base, QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"))["cpf"], "111");
    // The same person as the one stored, or no record at all: no namesake.
    EXPECT_FALSE(storage::homonimo_diferente(base.caminho(), {QStringLiteral("José da Silva"), QStringLiteral("1-1-1"), {}, {}, {}, {}}));
    EXPECT_FALSE(storage::homonimo_diferente(base.caminho(), {QStringLiteral("Maria"), QStringLiteral("9"), {}, {}, {}, {}}));
}
