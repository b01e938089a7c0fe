// The medical history: the alert rules, the tolerant reading of what a record may hold, the
// save through the record's lock, and its survival through every other writer of ficha.json.

#include "apoio.h"
#include "clinica_desktop/agenda.h"
#include "clinica_desktop/core/anamnese.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/valor_combinado.h"

#include <QDate>
#include <gtest/gtest.h>

using core::Json;

namespace {

// Tests the medical history in layers: reading and writing it in JSON held in memory, saving it
// into a record on disk, and what the store, the agenda and the agreed price leave of it.
// anamnese::ler turns a record into one answer per question, alertas derives the alert lines from
// those answers, gravar_em puts them back into the JSON and salvar does so in the file. Tests that
// touch the disk build their own temporary base and write the record at kFicha, whose folder has
// to match the slug the writers use.
const QString kFicha = QStringLiteral("dados_local/pacientes/ana_souza/ficha.json");

// Throws on text that is not JSON, so it serves for records expected to be whole; a damaged one is
// compared as bytes.
Json ler(const apoio::BaseTemporaria& base) { return Json::parse(base.ler(kFicha).toStdString()); }

// Gives the keys in stored order. The expected lists are not alphabetical, so the comparisons rely
// on core::Json keeping the order of insertion.
std::vector<std::string> chaves(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

}  // namespace

// Every question has its own id, and the alert questions are those the dentist must see.
TEST(Anamnese, PerguntasComIdsUnicos) {
    QStringList ids;
    QStringList alertas;
    for (const auto& p : anamnese::perguntas()) {
        // Checked before the id is added, or it would find itself.
        EXPECT_FALSE(ids.contains(QLatin1String(p.id))) << p.id;
        ids << QLatin1String(p.id);
        EXPECT_TRUE(p.texto.endsWith(u'?')) << p.id;
        if (p.alerta_se_sim) alertas << QLatin1String(p.id);
    }
    // The list is compared whole and in order, so a question that gains or loses its alert, or
    // changes place, fails here.
    EXPECT_EQ(alertas, QStringList({"alergia_medicamentos", "alergia_latex", "alergia_anestesicos", "anticoagulantes",
                                    "cardiopatia", "diabetes", "sangramento", "gestante", "reacao_anestesia"}));
    EXPECT_EQ(anamnese::pergunta(QStringLiteral("gestante"))->rotulo, QStringLiteral("Gestante"));
    EXPECT_EQ(anamnese::pergunta(QStringLiteral("nao_existe")), nullptr);
}

// What a record holds, well formed or not, and the alerts it gives. Nothing in the file makes
// the reader fail; a value of the wrong type counts as absent.
TEST(Anamnese, LeituraToleranteERegrasDeAlerta) {
    struct Caso {
        const char* nome;
        const char* ficha;
        // True as soon as anamnese is an object: {} counts as filled in, "sim" and null do not.
        bool preenchida;
        // A yes to an alert question gives its label, followed by the note after a colon if there
        // is one. A marked note without a yes stands alone, as in "Suspendeu a varfarina ontem".
        QStringList alertas;
    };
    const Caso casos[] = {
        {"sem chave", R"({"nome": "Ana"})", false, {}},
        {"ficha que não é objeto", R"([1, 2])", false, {}},
        {"anamnese texto", R"({"anamnese": "sim"})", false, {}},
        {"anamnese nula", R"({"anamnese": null})", false, {}},
        {"anamnese vazia", R"({"anamnese": {}})", true, {}},
        {"perguntas em lista", R"({"anamnese": {"perguntas": [true, true]}})", true, {}},
        {"alerta simples", R"({"anamnese": {"perguntas": {"alergia_latex": {"resposta": true}}}})", true,
         {"Alergia a látex"}},
        {"alerta com observação",
         R"({"anamnese": {"perguntas": {"alergia_medicamentos": {"resposta": true, "obs": "  penicilina\n e dipirona "}}}})",
         true, {"Alergia a medicamentos: penicilina e dipirona"}},
        {"não a uma pergunta de alerta",
         R"({"anamnese": {"perguntas": {"gestante": {"resposta": false, "obs": "pós-parto"}}}})", true, {}},
        {"resposta escrita", R"({"anamnese": {"perguntas": {"gestante": {"resposta": "Sim"}, "diabetes": {"resposta": "não"}}}})",
         true, {"Gestante"}},
        {"resposta de tipo errado",
         R"({"anamnese": {"perguntas": {"gestante": {"resposta": 1}, "cardiopatia": {"resposta": [true]}}}})", true, {}},
        {"pergunta que não é objeto", R"({"anamnese": {"perguntas": {"gestante": true}}})", true, {}},
        {"pergunta desconhecida", R"({"anamnese": {"perguntas": {"nova": {"resposta": true, "obs_alerta": true, "obs": "x"}}}})",
         true, {}},
        {"sim sem alerta", R"({"anamnese": {"perguntas": {"hipertensao": {"resposta": true, "obs": "controlada"}}}})", true, {}},
        {"sim com observação marcada",
         R"({"anamnese": {"perguntas": {"hipertensao": {"resposta": true, "obs": "180/110 hoje", "obs_alerta": true}}}})",
         true, {"Pressão alta: 180/110 hoje"}},
        {"observação marcada sem sim",
         R"({"anamnese": {"perguntas": {"medicamentos_em_uso": {"resposta": false, "obs": "Suspendeu a varfarina ontem", "obs_alerta": true}}}})",
         true, {"Suspendeu a varfarina ontem"}},
        {"observação marcada vazia",
         R"({"anamnese": {"perguntas": {"fumante": {"resposta": null, "obs": "  ", "obs_alerta": true}}}})", true, {}},
        {"observação de tipo errado",
         R"({"anamnese": {"perguntas": {"alergia_latex": {"resposta": true, "obs": 42, "obs_alerta": "talvez"}}}})", true,
         {"Alergia a látex"}},
        {"observações livres marcadas",
         R"({"anamnese": {"observacoes": "Desmaiou na última\nconsulta", "observacoes_alerta": true}})", true,
         {"Desmaiou na última consulta"}},
        {"observações livres sem marca", R"({"anamnese": {"observacoes": "Prefere manhã"}})", true, {}},
        {"ordem das perguntas, livres por último",
         R"({"anamnese": {"observacoes": "Ansiosa", "observacoes_alerta": true, "perguntas": {
               "reacao_anestesia": {"resposta": true}, "gestante": {"resposta": true, "obs": "5 meses"},
               "anticoagulantes": {"resposta": true}, "alergia_medicamentos": {"resposta": true}}}})",
         true, {"Alergia a medicamentos", "Usa anticoagulante", "Gestante: 5 meses", "Reação anterior à anestesia", "Ansiosa"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The text of a case has to be valid JSON; what is tolerated is its content. A written
        // "Sim" counts as yes, the number 1 does not.
        const anamnese::Anamnese a = anamnese::ler(Json::parse(c.ficha));
        EXPECT_EQ(a.preenchida, c.preenchida);
        // One answer per known question whatever the record holds, so the unknown question nova
        // adds none and a missing one still has its place.
        EXPECT_EQ(a.respostas.size(), anamnese::perguntas().size());
        // The note "  penicilina\n e dipirona " comes out as "penicilina e dipirona": the ends are
        // trimmed and the line break with its spaces becomes one space, which keeps an alert on
        // one line.
        EXPECT_EQ(anamnese::alertas(a), c.alertas);
    }
}

// Saved and read again, the history is the same; the keys of the record and of the old
// history that this version does not know stay where they were.
TEST(Anamnese, GravarEmGuardaOQueNaoConhece) {
    // versao and nova are the parts to be left alone; the old atualizado_em is the part to be
    // replaced.
    Json ficha = Json::parse(R"({"nome": "Ana", "anamnese": {"versao": 2, "perguntas": {"nova": {"resposta": true}},
                                  "atualizado_em": "2020-01-01T00:00:00"}, "orcamento": {"valor_final": 10}})");
    anamnese::Anamnese a;
    a.preenchida = true;
    a.resposta(QStringLiteral("alergia_latex")).sim = true;
    // sim has three states: yes, no and not set. gestante is left unset for the null check below.
    a.resposta(QStringLiteral("hipertensao")).sim = false;
    a.resposta(QStringLiteral("hipertensao")).obs = QStringLiteral("  não sabe  ");
    a.resposta(QStringLiteral("fumante")).obs = QStringLiteral("parou");
    a.resposta(QStringLiteral("fumante")).obs_alerta = true;
    a.observacoes = QStringLiteral(" Leva o filho junto ");
    // The time is passed in, so the expected value is exact, and the record is changed in place.
    anamnese::gravar_em(ficha, a, QStringLiteral("2026-12-16T09:05:30"));

    // anamnese stays between its neighbours: it is updated where it was, not removed and added
    // again at the end.
    EXPECT_EQ(chaves(ficha), (std::vector<std::string>{"nome", "anamnese", "orcamento"}));
    const Json& an = ficha["anamnese"];
    // The three old keys keep their places and the two new ones follow them.
    EXPECT_EQ(chaves(an), (std::vector<std::string>{"versao", "perguntas", "atualizado_em", "observacoes",
                                                    "observacoes_alerta"}));
    EXPECT_EQ(an["atualizado_em"], "2026-12-16T09:05:30");
    EXPECT_EQ(an["perguntas"]["nova"], Json::parse(R"({"resposta": true})"));
    EXPECT_EQ(an["perguntas"]["alergia_latex"], Json::parse(R"({"resposta": true, "obs": "", "obs_alerta": false})"));
    // A question without an answer is written as null, not false, so it can be told from a no when
    // read again.
    EXPECT_EQ(an["perguntas"]["gestante"], Json::parse(R"({"resposta": null, "obs": "", "obs_alerta": false})"));
    EXPECT_EQ(an["perguntas"]["hipertensao"]["obs"], "não sabe");
    EXPECT_EQ(an["observacoes"], "Leva o filho junto");

    const anamnese::Anamnese lida = anamnese::ler(ficha);
    EXPECT_TRUE(lida.preenchida);
    EXPECT_EQ(lida.atualizado_em, QStringLiteral("2026-12-16T09:05:30"));
    // respostas and perguntas() run in parallel, so one index serves both.
    for (size_t i = 0; i < a.respostas.size(); ++i) {
        SCOPED_TRACE(anamnese::perguntas()[i].id);
        EXPECT_EQ(lida.respostas[i].sim, a.respostas[i].sim);
        EXPECT_EQ(lida.respostas[i].obs, a.respostas[i].obs.trimmed());
        EXPECT_EQ(lida.respostas[i].obs_alerta, a.respostas[i].obs_alerta);
    }
    // alergia_latex gives its label; fumante has no answer but a marked note, so the note stands
    // alone. hipertensao is a no and the free text is not marked, so neither appears.
    EXPECT_EQ(anamnese::alertas(lida), QStringList({"Alergia a látex", "parou"}));
}

// The save needs the patient's record, and never replaces one it cannot read.
TEST(Anamnese, SalvarNoProntuario) {
    apoio::BaseTemporaria base(false);
    // preenchida is left at its default, and the save still has to write the history.
    anamnese::Anamnese a;
    a.resposta(QStringLiteral("gestante")).sim = true;

    // Without a record the save throws and creates none.
    EXPECT_THROW(anamnese::salvar(base.caminho(), QStringLiteral("ana_souza"), a), storage::FichaAusente);
    EXPECT_FALSE(base.existe(kFicha));

    // An object cut off before its closing brace: the save has to refuse it and leave the bytes as
    // they were.
    base.escrever(kFicha, "{\"nome\": \"Ana\"");
    EXPECT_THROW(anamnese::salvar(base.caminho(), QStringLiteral("ana_souza"), a), storage::FichaIlegivel);
    EXPECT_EQ(base.ler(kFicha), QByteArray("{\"nome\": \"Ana\""));

    base.escrever(kFicha, R"({"nome": "Ana Souza", "agendamentos": []})");
    // A fixed clock makes the saved time exact. It is shared by the whole program, so it is reset
    // right after the save; left in place it would date what later tests write.
    storage::definir_relogio([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 5, 30)); });
    anamnese::salvar(base.caminho(), QStringLiteral("ana_souza"), a);
    storage::definir_relogio({});
    const Json f = ler(base);
    EXPECT_EQ(chaves(f), (std::vector<std::string>{"nome", "agendamentos", "anamnese"}));
    EXPECT_EQ(f["anamnese"]["atualizado_em"], "2026-12-16T09:05:30");
    EXPECT_EQ(anamnese::alertas(anamnese::ler(f)), QStringList({"Gestante"}));
}

// What the banner shows for each state of the record.
TEST(Anamnese, ResumoDoArquivo) {
    using anamnese::Situacao;
    struct Caso {
        const char* nome;
        QByteArray conteudo;  // null: no file
        Situacao situacao;
        QStringList alertas;
    };
    const Caso casos[] = {
        {"sem arquivo", QByteArray(), Situacao::nao_preenchida, {}},
        {"arquivo ilegível", "não é json", Situacao::ilegivel, {}},
        {"arquivo vazio", "", Situacao::ilegivel, {}},
        {"ficha sem anamnese", R"({"nome": "Ana"})", Situacao::nao_preenchida, {}},
        {"anamnese sem alertas", R"({"anamnese": {"perguntas": {"fumante": {"resposta": true}}}})", Situacao::sem_alertas, {}},
        {"anamnese com alertas", R"({"anamnese": {"perguntas": {"cardiopatia": {"resposta": true, "obs": "arritmia"}}}})",
         Situacao::com_alertas, {"Cardiopatia: arritmia"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        apoio::BaseTemporaria base(false);
        // A null QByteArray means no file at all, while "" is empty but not null and writes a file
        // of zero bytes. The first has to give nao_preenchida and the second ilegivel, so a
        // missing record is told from a damaged one.
        if (!c.conteudo.isNull()) base.escrever(kFicha, c.conteudo);
        const auto r = anamnese::resumo_do_arquivo(base.em(kFicha));
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(r.alertas, c.alertas);
    }
}

// Every other writer of ficha.json changes only its own keys: the medical history comes out of
// each one exactly as it went in.
TEST(Anamnese, SobreviveATodosOsEscritoresDaFicha) {
    // futura and versao are not fields the module knows, so a writer that rebuilt the history from
    // known fields would lose them and fail here.
    const Json kAnamnese = Json::parse(R"({"perguntas": {"alergia_latex": {"resposta": true, "obs": "luvas", "obs_alerta": false},
        "futura": {"resposta": false}}, "observacoes": "", "observacoes_alerta": false, "versao": 3,
        "atualizado_em": "2026-12-01T08:00:00"})");
    const Json kRegistro = Json{{"nome", "Ana Souza"},
                                {"cpf", "111"},
                                {"agendamentos", Json::parse(R"([{"data": "2026-12-20", "hora": "09:00", "obs": "",
                                                                 "criado_em": "2026-12-01T08:00:00"}])")},
                                {"anamnese", kAnamnese},
                                {"orcamento", {{"valor_final", 100.0}, {"salvo_em", "2026-12-01T08:00:00"}}}};
    // Has to be the date of the appointment in kRegistro, since achar_item looks it up by day and
    // time.
    const QDate dia(2026, 12, 20);

    struct Escritor {
        const char* nome;
        std::function<void(const QString& base)> escrever;
    };
    const Escritor escritores[] = {
        {"formulário da ficha",
         [](const QString& base) {
             // No slug is passed, so the name Ana Souza has to lead to the folder ana_souza. The
             // new phone number is what makes the record differ afterwards.
             storage::salvar_ficha_formulario(base, {QStringLiteral("Ana Souza"), QStringLiteral("111"), {},
                                                     QStringLiteral("(11) 9999-0000"), {}, {}});
         }},
        {"agenda: novo agendamento",
         [](const QString& base) {
             const Json item = agenda::montar_item(QDate(2026, 12, 21), QStringLiteral("10:00"), {}, storage::_iso_now());
             // A new appointment may start a record, hence criar; the agenda writers below change
             // an existing appointment and use recusar.
             storage::alterar_ficha_paciente(base, QStringLiteral("ana_souza"), storage::SeAusente::criar,
                                             [&](Json& f) { agenda::anexar_item(f, item); });
         }},
        {"agenda: cancelamento",
         [dia](const QString& base) {
             storage::alterar_ficha_paciente(base, QStringLiteral("ana_souza"), storage::SeAusente::recusar, [&](Json& f) {
                 const int pos = agenda::achar_item(f, dia, QStringLiteral("09:00"), {});
                 // Leaves the lambda before the erase when nothing was found: a negative position
                 // cast to size_t would be a huge index.
                 ASSERT_GE(pos, 0);
                 f["agendamentos"].erase(static_cast<size_t>(pos));
             });
         }},
        {"agenda: remarcação",
         [dia](const QString& base) {
             storage::alterar_ficha_paciente(base, QStringLiteral("ana_souza"), storage::SeAusente::recusar, [&](Json& f) {
                 const int pos = agenda::achar_item(f, dia, QStringLiteral("09:00"), {});
                 ASSERT_GE(pos, 0);
                 f["agendamentos"][static_cast<size_t>(pos)]["hora"] = "11:00";
             });
         }},
        {"agenda: confirmação",
         [dia](const QString& base) {
             storage::alterar_ficha_paciente(base, QStringLiteral("ana_souza"), storage::SeAusente::recusar, [&](Json& f) {
                 const int pos = agenda::achar_item(f, dia, QStringLiteral("09:00"), {});
                 ASSERT_GE(pos, 0);
                 agenda::marcar_confirmado(f["agendamentos"][static_cast<size_t>(pos)], true, storage::_iso_now());
             });
         }},
        {"valor combinado", [](const QString& base) { core::gravar_orcamento(base, QStringLiteral("ana_souza"), 250.0); }},
        {"save_patient_profile",
         [](const QString& base) {
             // This writer drops the appointments along with other keys, yet the history has to
             // come through.
             storage::save_patient_profile(base, QStringLiteral("Ana Souza"), QStringLiteral("222"), {}, {}, {});
         }},
    };
    for (const Escritor& e : escritores) {
        SCOPED_TRACE(e.nome);
        apoio::BaseTemporaria base(false);
        // Each writer starts from the same fresh record, so the result does not depend on their
        // order.
        base.escrever(kFicha, core::serializar_json(kRegistro));
        e.escrever(base.caminho());
        const Json f = ler(base);
        // Without this check, a writer that did nothing or wrote to another folder would pass as
        // having kept the history.
        EXPECT_NE(f, kRegistro) << "o escritor não mudou nada";
        ASSERT_TRUE(f.contains("anamnese"));
        EXPECT_EQ(f["anamnese"], kAnamnese);
        EXPECT_EQ(chaves(f["anamnese"]), chaves(kAnamnese));
    }
}

// The store's own profile writer still replaces the record by its six keys; the medical
// history is the one thing it keeps, after them.
TEST(Anamnese, SavePatientProfileSoGuardaAAnamnese) {
    apoio::BaseTemporaria base(false);
    // nascimento and agendamentos are not among the six keys, so they have to disappear.
    base.escrever(kFicha, R"({"nascimento": "1980", "agendamentos": [], "anamnese": {"observacoes": "x"}})");
    storage::save_patient_profile(base.caminho(), QStringLiteral("Ana Souza"), {}, {}, {}, {});
    // Fields passed empty still get their keys, and the history moves behind them.
    EXPECT_EQ(chaves(ler(base)),
              (std::vector<std::string>{"nome", "cpf", "telefone", "email", "endereco", "atualizado_em", "anamnese"}));

    // An anamnese that is not an object is not a history: it goes, like every other key.
    base.escrever(kFicha, R"({"anamnese": "sim"})");
    storage::save_patient_profile(base.caminho(), QStringLiteral("Ana Souza"), {}, {}, {}, {});
    EXPECT_EQ(chaves(ler(base)), (std::vector<std::string>{"nome", "cpf", "telefone", "email", "endereco", "atualizado_em"}));
}
