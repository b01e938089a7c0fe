// The patient form screen as the user drives it: typing, Enter or the buttons, and the
// popups and records that result.

#include "acessivel.h"
#include "apoio.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"
#include "clinica_desktop/main_app.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using core::Json;

namespace {

// Object name of the form's screen. It goes to mudar_tela, is compared with tela_atual() and is
// the first key of the widget lookups below.
const QString kTela = QStringLiteral("fichapage");

// A temporary base folder and the app that runs on it. The constructor only writes the
// preferences; the app does not exist until iniciar(), so a test can first add records to the base
// or remove files from it. inp, preencher and salvar dereference app and need iniciar() before
// them, while ficha reads only the disk.
struct Formulario {
    // Declared before app because members are destroyed in reverse order: the app goes first,
    // while its base folder still exists.
    apoio::BaseTemporaria base;
    std::unique_ptr<MainApp> app;

    Formulario() {
        // Start straight in the reception, whose first screen is the form.
        base.escrever(QStringLiteral("dados_local/config/app_prefs.json"),
                      R"({"ambiente": "recepcao", "remember_last": true})");
    }
    MainApp& iniciar() {
        app = std::make_unique<MainApp>(base.caminho());
        app->iniciar();
        apoio::esperar(30);
        return *app;
    }
    QLineEdit* inp(const char* id) const { return app->w<QLineEdit>(kTela, QString::fromLatin1(id)); }
    // setText replaces what an input held, so a second call does not append. The sex and the
    // guardian's inputs are left alone.
    void preencher(const QString& nome, const QString& telefone = QStringLiteral("(11) 98888-7777")) const {
        inp("inp_nome")->setText(nome);
        // The blanks around the CPF are there to be trimmed: the saved record must hold it without
        // them. The number has to pass the check digits, or a save would raise the CPF question.
        // The weights 10 to 2 over 529982247 give 295, and 2950 mod 11 is 2; with that digit
        // added, the weights 11 to 2 give 347, and 3470 mod 11 is 5, hence 25.
        inp("inp_cpf")->setText(QStringLiteral(" 529.982.247-25 "));
        inp("inp_email")->setText(QStringLiteral("jose@exemplo.com.br"));
        inp("inp_telefone")->setText(telefone);
        inp("inp_endereco")->setText(QStringLiteral("Rua São João, 10"));
        inp("inp_nascimento")->setText(QStringLiteral("07/03/1980"));
    }
    // The tests look for popups after click() has returned, so a popup must open without a
    // blocking loop of its own, or the test would hang here.
    void salvar() const { app->w<QPushButton>(kTela, QStringLiteral("btn_salvar_ficha"))->click(); }
    // Reads the file itself instead of asking the app, so the tests check what reached the disk.
    // `slug` is the name of the patient's folder.
    Json ficha(const QString& slug) const {
        return Json::parse(base.ler(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(slug)).toStdString());
    }
};

// The message of the popup that is open, which is then closed; empty when none is open.
// One action opens at most one popup (Enter must not save twice).
bool mensagem_aberta() {
    // Only looks and closes nothing, so it can be the condition that QTest::qWaitFor calls again
    // and again.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("popup_mensagem") && w->isVisible()) return true;
    return false;
}

// Leaves the questions of the form open, since they have other object names. An empty result while
// a question is showing therefore means that no message came along with it.
QString fechar_popup() {
    QString msg;
    int abertos = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed window can stay in topLevelWidgets() until it is deleted, so the name alone
        // would count old popups again.
        if (w->objectName() != QLatin1String("popup_mensagem") || !w->isVisible()) continue;
        // The count grows with each visible message: a second one compares 2 with 1 and fails the
        // test, yet the loop goes on and closes it too. With none open this line is not reached
        // and nothing fails.
        EXPECT_EQ(++abertos, 1);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ficha"));
        // The text is copied before close(), after which the label may no longer exist.
        if (auto* l = w->findChild<QLabel*>(QStringLiteral("popup_msg"))) msg = l->text();
        w->close();
    }
    apoio::esperar(1);
    return msg;
}

// AllEntries lists plain files as well as folders, so a stray file beside the patients' folders
// also breaks an exact comparison. QDir sorts by name by default, which gives the expected lists a
// fixed order.
QStringList pastas_de_pacientes(const apoio::BaseTemporaria& base) {
    return QDir(base.em(QStringLiteral("dados_local/pacientes"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(TelaFicha, SalvarGravaARegistroEAtivaOPaciente) {
    Formulario f;
    MainApp& app = f.iniciar();
    // Fatal on purpose: the steps below need the form to be the current screen.
    ASSERT_EQ(app.tela_atual(), kTela);
    // The outer blanks must vanish from the stored name and from the message, while the folder
    // name also loses accents, capitals and spaces: "  José da Silva  " is stored as "José da
    // Silva" in jose_da_silva.
    f.preencher(QStringLiteral("  José da Silva  "));
    f.salvar();

    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nJosé da Silva"));
    const Json r = f.ficha(QStringLiteral("jose_da_silva"));
    EXPECT_EQ(r["nome"], "José da Silva");
    EXPECT_EQ(r["cpf"], "529.982.247-25");
    // A new record starts with an empty list of appointments, not without the key.
    EXPECT_EQ(r["agendamentos"], Json::array());
    EXPECT_EQ(app._odo_paciente_atual, QStringLiteral("jose_da_silva"));
    EXPECT_EQ(app._paciente_atual(), QStringLiteral("jose_da_silva"));
    // The inputs keep their text after a save.
    EXPECT_EQ(f.inp("inp_nome")->text(), QStringLiteral("  José da Silva  "));
    EXPECT_EQ(app._get_display_patient_name(QStringLiteral("jose_da_silva")), QStringLiteral("José da Silva"));
}

// Enter in any input saves; a later save under a name with the same slug keeps the
// appointments and the agreed value written by the other screens.
TEST(TelaFicha, EnterSalvaEMesmoSlugGuardaAgendaEOrcamento) {
    Formulario f;
    MainApp& app = f.iniciar();
    f.preencher(QStringLiteral("José da Silva"), QStringLiteral("1111"));
    // Return and the keypad's Enter are different key codes in Qt. The first save uses one and the
    // second save the other, each from a different input.
    QTest::keyClick(f.inp("inp_email"), Qt::Key_Return);
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nJosé da Silva"));

    // Changes the record on disk while the form is still open on it, as a save from another screen
    // would.
    storage::alterar_ficha_paciente(app.base(), QStringLiteral("jose_da_silva"), storage::SeAusente::recusar,
                                    [](Json& r) {
                                        // Neither of these keys has an input on the form, so a
                                        // save that built the record from the inputs alone would
                                        // drop both.
                                        r["agendamentos"].push_back({{"data", "2025-03-10"}, {"hora", "09:00"}});
                                        r["orcamento"] = {{"valor_final", 980.0}, {"salvo_em", "2025-03-02T08:00:00"}};
                                    });
    // This name gives the folder jose_da_silva again. No question is expected because the form was
    // not cleared and still stands for the record it has just saved.
    f.preencher(QStringLiteral("JOSE DA SILVA"), QStringLiteral("2222"));
    QTest::keyClick(f.inp("inp_nascimento"), Qt::Key_Enter);
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nJOSE DA SILVA"));

    const Json r = f.ficha(QStringLiteral("jose_da_silva"));
    EXPECT_EQ(r["nome"], "JOSE DA SILVA");
    EXPECT_EQ(r["telefone"], "2222");
    EXPECT_EQ(r["agendamentos"].size(), 1u);
    EXPECT_EQ(r["orcamento"]["valor_final"], 980.0);
    EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("jose_da_silva")});
}

namespace {

// The question of the form that is open (a DialogoEscolha named `nome`), or null.
QWidget* pergunta_aberta(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible()) return w;
    return nullptr;
}

// Empty both when the question is not open and when it has no such label, so a comparison fails
// with a readable difference instead of a crash.
QString texto_da_pergunta(const char* nome) {
    QWidget* p = pergunta_aberta(nome);
    auto* l = p ? p->findChild<QLabel*>(QStringLiteral("escolha_msg")) : nullptr;
    return l ? l->text() : QString();
}

// Clicks `botao` of the open question `nome` and waits for what follows it.
void responder(const char* nome, const char* botao) {
    QWidget* p = pergunta_aberta(nome);
    // A fatal assertion leaves only this function. The calling test is marked as failed but
    // carries on with its next line.
    ASSERT_TRUE(p) << nome;
    QTest::mouseClick(p->findChild<QPushButton*>(QString::fromLatin1(botao)), Qt::LeftButton);
    // The wait ends once the question is gone. The message of the save may come later, so callers
    // that expect one wait for mensagem_aberta as well.
    EXPECT_TRUE(QTest::qWaitFor([nome] { return !pergunta_aberta(nome); }, 5000));
}

}  // namespace

// A name that another patient already has is never saved over her record blindly: the user
// opens that record (what was typed stays over it) or registers another patient, whose folder
// is found again on the next save.
TEST(TelaFicha, NomeJaCadastradoOfereceAFichaOuOutroPaciente) {
    Formulario f;
    MainApp& app = f.iniciar();
    f.preencher(QStringLiteral("José da Silva"), QStringLiteral("1111"));
    f.salvar();
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nJosé da Silva"));
    // Gives the first record something that the form does not show, so that overwriting or
    // rebuilding it would be noticed.
    storage::alterar_ficha_paciente(app.base(), QStringLiteral("jose_da_silva"), storage::SeAusente::recusar,
                                    [](Json& r) { r["agendamentos"].push_back({{"data", "2025-03-10"}, {"hora", "09:00"}}); });
    // Taken after the appointment was added, so the later comparison covers it byte for byte.
    const QByteArray primeiro = f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"));
    // Clearing is what makes the next save a new patient. Without it the form would still belong
    // to the record saved before, and the save would update that one with no question.
    auto limpar = [&] { app.w<QPushButton>(kTela, QStringLiteral("btn_limpar_ficha"))->click(); };
    auto outro_jose = [&](const QString& telefone) {
        limpar();
        f.preencher(QStringLiteral("JOSÉ DA SILVA"), telefone);
        // Another CPF with correct check digits, so that the question raised is the one about the
        // name and not the one about the CPF. With the other birth date, it also lets the messages
        // tell the two patients apart.
        f.inp("inp_cpf")->setText(QStringLiteral("111.444.777-35"));
        f.inp("inp_nascimento")->setText(QStringLiteral("02/02/2002"));
        f.salvar();
    };

    // Escape answers nothing and writes nothing.
    outro_jose(QStringLiteral("2222"));
    ASSERT_TRUE(pergunta_aberta("ficha_popup_homonimo"));
    // Checks that no message came with the question; the question itself stays open for the lines
    // below.
    EXPECT_TRUE(fechar_popup().isEmpty());
    const QString texto = texto_da_pergunta("ficha_popup_homonimo");
    EXPECT_TRUE(texto.contains(QStringLiteral("Já existe um paciente com este nome:\n"
                                              "José da Silva — nasc. 07/03/1980, CPF 529.982.247-25.")))
        << texto.toStdString();
    QWidget* p = pergunta_aberta("ficha_popup_homonimo");
    EXPECT_EQ(p->findChild<QPushButton*>(QStringLiteral("btn_escolha_1"))->text(), QStringLiteral("Abrir ficha existente"));
    EXPECT_EQ(p->findChild<QPushButton*>(QStringLiteral("btn_escolha_2"))->text(), QStringLiteral("Cadastrar como outro paciente"));
    QTest::keyClick(p, Qt::Key_Escape);
    // A fixed wait, because the check is that nothing happens and there is no condition to wait
    // for. It gives a late save time to show itself.
    apoio::esperar(300);
    EXPECT_FALSE(pergunta_aberta("ficha_popup_homonimo"));
    EXPECT_TRUE(fechar_popup().isEmpty());
    EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("jose_da_silva")});

    // Another patient: a folder of their own, the first one untouched; both are then told
    // apart by their birth date.
    outro_jose(QStringLiteral("2222"));
    responder("ficha_popup_homonimo", "btn_escolha_2");
    ASSERT_TRUE(QTest::qWaitFor(mensagem_aberta, 5000));
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nJOSÉ DA SILVA — nasc. 02/02/2002, CPF 111.444.777-35"));
    EXPECT_EQ(f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json")), primeiro);
    // The second patient's folder is the shared slug with "_2" added.
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva_2"))["cpf"], "111.444.777-35");
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva_2"))["agendamentos"], Json::array());
    EXPECT_EQ(app._odo_paciente_atual, QStringLiteral("jose_da_silva_2"));
    // The form now shows that record: saving again updates it, with no question.
    f.inp("inp_telefone")->setText(QStringLiteral("3333"));
    f.salvar();
    EXPECT_FALSE(pergunta_aberta("ficha_popup_homonimo"));
    fechar_popup();
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva_2"))["telefone"], "3333");
    EXPECT_EQ(pastas_de_pacientes(f.base), (QStringList{QStringLiteral("jose_da_silva"), QStringLiteral("jose_da_silva_2")}));

    // Only the name and a new telephone typed: "Abrir ficha existente" shows her stored data
    // under the new telephone, and the save keeps all of it.
    limpar();
    // The other inputs are empty after the clear, which shows below which values come from the
    // record and which were typed.
    f.inp("inp_nome")->setText(QStringLiteral("José da Silva"));
    f.inp("inp_telefone")->setText(QStringLiteral("4444"));
    f.salvar();
    // Two patients now have this name, so the question uses its plural wording; with one patient
    // it named her birth date and CPF.
    EXPECT_TRUE(texto_da_pergunta("ficha_popup_homonimo").contains(QStringLiteral("Já existem pacientes com este nome")));
    responder("ficha_popup_homonimo", "btn_escolha_1");
    // Opening the record only fills the form. Nothing is saved until the next click.
    EXPECT_FALSE(mensagem_aberta());
    EXPECT_EQ(f.inp("inp_cpf")->text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(f.inp("inp_endereco")->text(), QStringLiteral("Rua São João, 10"));
    // Stored values fill the inputs left empty, but what was typed wins: 4444 stays, although the
    // record still holds 1111.
    EXPECT_EQ(f.inp("inp_telefone")->text(), QStringLiteral("4444"));
    EXPECT_TRUE(app.w<QLabel>(kTela, QStringLiteral("lbl_ficha_aberta"))->text().startsWith(QStringLiteral("Ficha de José da Silva — nasc. 07/03/1980")));
    f.salvar();
    // The message now adds the birth date and the CPF because the name is shared. The first save,
    // with no namesake, showed the name alone.
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nJosé da Silva — nasc. 07/03/1980, CPF 529.982.247-25"));
    const Json r = f.ficha(QStringLiteral("jose_da_silva"));
    EXPECT_EQ(r["telefone"], "4444");
    EXPECT_EQ(r["cpf"], "529.982.247-25");
    EXPECT_EQ(r["nascimento"], "07/03/1980");
    EXPECT_EQ(r["agendamentos"].size(), 1u);
}

// Names without letters share the folder "sem_nome", and a name with slashes the folder of
// another name: the second is asked about as a namesake, never saved over the first.
TEST(TelaFicha, NomesDaMesmaPastaPerguntamComoHomonimos) {
    struct Caso {
        const char* primeiro;
        const char* segundo;
        const char* pasta;
    };
    // "!!!" and ".." have no letters and both end in sem_nome. "Ana/../../Lima" ends in ana_lima
    // like "Ana Lima", so its slashes and dots do not lead out of the patients' folder.
    const Caso casos[] = {{"!!!", "..", "sem_nome"}, {"Ana Lima", "Ana/../../Lima", "ana_lima"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.segundo);
        // A new base for each case, so that no folder of the previous case affects the "_2"
        // expected below.
        Formulario f;
        MainApp& app = f.iniciar();
        f.preencher(QString::fromUtf8(c.primeiro));
        f.salvar();
        // The first message must be closed here, or the wait for mensagem_aberta below would be
        // met by it and not by the second save.
        fechar_popup();
        const QByteArray antes = f.base.ler(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QString::fromLatin1(c.pasta)));
        app.w<QPushButton>(kTela, QStringLiteral("btn_limpar_ficha"))->click();
        f.preencher(QString::fromUtf8(c.segundo));
        f.salvar();
        ASSERT_TRUE(pergunta_aberta("ficha_popup_homonimo"));
        responder("ficha_popup_homonimo", "btn_escolha_2");
        ASSERT_TRUE(QTest::qWaitFor(mensagem_aberta, 5000));
        fechar_popup();
        EXPECT_EQ(f.base.ler(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QString::fromLatin1(c.pasta))), antes);
        // The name is stored as typed, slashes included; only the folder name is reduced.
        EXPECT_EQ(f.ficha(QString::fromLatin1(c.pasta) + QStringLiteral("_2"))["nome"], c.segundo);
    }
}

// "Abrir ficha" fills the form with what is stored, from the registry, the agenda and the
// chart; the save then changes only what was edited (the week's erased CPF, birth date and
// address).
TEST(TelaFicha, AbrirFichaMostraOGuardadoEOSalvarNaoApagaNada) {
    struct Caso {
        const char* origem;
        const char* tela;
        const char* botao;
    };
    const Caso casos[] = {{"cadastros", "cadastrospage", "btn_cad_abrir_ficha"},
                          {"agenda", "agendapage", "ag_btn_abrir_ficha"},
                          {"odonto", "odontogramapage", "btn_odo_abrir_ficha"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.origem);
        Formulario f;
        // The e-mail and the guardian's CPF are stored empty. Leaving them empty erases nothing,
        // so the save must not ask about them.
        f.base.escrever(QStringLiteral("dados_local/pacientes/maria_souza/ficha.json"),
                        R"({"nome": "Maria Souza", "cpf": "529.982.247-25", "telefone": "1111", "email": "",
                            "endereco": "Rua A, 1", "nascimento": "01/02/2015", "agendamentos": [],
                            "orcamento": {"valor_final": 100.0},
                            "sexo": "feminino", "responsavel": {"nome": "Carla Souza", "cpf": "", "telefone": "(11) 97777-6666", "relacao": "mãe"}})");
        MainApp& app = f.iniciar();
        const QString origem = QString::fromLatin1(c.origem);
        // Each screen has its own way of selecting a patient, and its button must be enabled once
        // that is done.
        if (origem == QLatin1String("cadastros")) {
            app.mudar_tela(QStringLiteral("cadastrospage"));
            app.cad_selecionar_paciente(QStringLiteral("maria_souza"));
        } else if (origem == QLatin1String("agenda")) {
            app.mudar_tela(QStringLiteral("agendapage"));
            app._ag_select_paciente(QStringLiteral("maria_souza"));
        } else {
            app.mudar_tela(QStringLiteral("odontogramapage"));
            app.odonto_selecionar_paciente(QStringLiteral("maria_souza"));
        }
        auto* botao = app.w<QPushButton>(QString::fromLatin1(c.tela), QString::fromLatin1(c.botao));
        ASSERT_TRUE(botao);
        ASSERT_TRUE(botao->isEnabled());
        botao->click();
        EXPECT_EQ(app.tela_atual(), kTela);
        EXPECT_EQ(f.inp("inp_nome")->text(), QStringLiteral("Maria Souza"));
        EXPECT_EQ(f.inp("inp_cpf")->text(), QStringLiteral("529.982.247-25"));
        EXPECT_EQ(f.inp("inp_nascimento")->text(), QStringLiteral("01/02/2015"));
        EXPECT_EQ(f.inp("inp_resp_nome")->text(), QStringLiteral("Carla Souza"));
        EXPECT_EQ(f.inp("inp_resp_relacao")->text(), QStringLiteral("mãe"));
        // The record holds "feminino" and the list shows "Feminino"; the check after the save
        // makes sure that the stored form comes back in lower case.
        EXPECT_EQ(app.w<QComboBox>(kTela, QStringLiteral("inp_sexo"))->currentText(), QStringLiteral("Feminino"));

        f.inp("inp_telefone")->setText(QStringLiteral("2222"));
        f.salvar();
        EXPECT_FALSE(pergunta_aberta("ficha_popup_apagar"));
        EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nMaria Souza"));
        const Json r = f.ficha(QStringLiteral("maria_souza"));
        EXPECT_EQ(r["telefone"], "2222");
        EXPECT_EQ(r["cpf"], "529.982.247-25");
        EXPECT_EQ(r["endereco"], "Rua A, 1");
        EXPECT_EQ(r["nascimento"], "01/02/2015");
        // The agreed value has no input on the form, so it can survive only if the save keeps the
        // keys it does not edit.
        EXPECT_EQ(r["orcamento"]["valor_final"], 100.0);
        EXPECT_EQ(r["sexo"], "feminino");
        EXPECT_EQ(r["responsavel"]["telefone"], "(11) 97777-6666");
        EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("maria_souza")});
    }
}

// Before a save of an opened record: a stored field left empty, a new name and a CPF whose
// check digits are wrong are each asked about; "Voltar"/"Corrigir" write nothing.
TEST(TelaFicha, PerguntasAntesDeSalvarUmaFichaAberta) {
    // `editar` is applied to the form after the record is opened, and must raise the one question
    // named in `pergunta` with exactly `texto`. `nome` only labels the case in a failure.
    struct Caso {
        const char* nome;
        std::function<void(Formulario&)> editar;
        const char* pergunta;
        QString texto;
    };
    // For 123456789 the right check digits are 09, so 00 is wrong. 111.111.111-11 does satisfy the
    // arithmetic (540 mod 11 is 1 and 650 mod 11 is 1) and must still be refused, so repeated
    // digits need a rule of their own.
    const Caso casos[] = {
        {"apagar", [](Formulario& f) {
             // Three fields emptied at once give a single question that lists them all, not one
             // question each.
             for (const char* id : {"inp_cpf", "inp_nascimento", "inp_endereco"}) f.inp(id)->clear();
         },
         "ficha_popup_apagar", QStringLiteral("Apagar o CPF, a data de nascimento e o endereço de Maria Souza?")},
        {"renomear", [](Formulario& f) { f.inp("inp_nome")->setText(QStringLiteral("Maria Souza Lima")); },
         "ficha_popup_renomear", QStringLiteral("Mudar o nome de “Maria Souza” para “Maria Souza Lima”?")},
        {"cpf_errado", [](Formulario& f) { f.inp("inp_cpf")->setText(QStringLiteral("123.456.789-00")); },
         "ficha_popup_cpf",
         QStringLiteral("O CPF 123.456.789-00 não é válido: os dígitos verificadores não conferem.\n\nSalvar mesmo assim?")},
        {"cpf_curto", [](Formulario& f) { f.inp("inp_cpf")->setText(QStringLiteral("1234")); },
         "ficha_popup_cpf", QStringLiteral("O CPF 1234 não tem 11 dígitos.\n\nSalvar mesmo assim?")},
        {"cpf_do_responsavel", [](Formulario& f) { f.inp("inp_resp_cpf")->setText(QStringLiteral("111.111.111-11")); },
         "ficha_popup_cpf_responsavel",
         QStringLiteral("O CPF do responsável 111.111.111-11 não é válido: os dígitos verificadores não conferem.\n\n"
                        "Salvar mesmo assim?")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Formulario f;
        f.base.escrever(QStringLiteral("dados_local/pacientes/maria_souza/ficha.json"),
                        R"({"nome": "Maria Souza", "cpf": "529.982.247-25", "telefone": "1111", "email": "",
                            "endereco": "Rua A, 1", "nascimento": "01/02/1990", "agendamentos": []})");
        MainApp& app = f.iniciar();
        app.cad_selecionar_paciente(QStringLiteral("maria_souza"));
        app.abrir_ficha_paciente(QStringLiteral("cadastros"));
        c.editar(f);
        const QByteArray antes = f.base.ler(QStringLiteral("dados_local/pacientes/maria_souza/ficha.json"));

        f.salvar();
        ASSERT_TRUE(pergunta_aberta(c.pergunta));
        EXPECT_EQ(texto_da_pergunta(c.pergunta), c.texto);
        // In each of these questions the second button is the one that goes back without saving.
        responder(c.pergunta, "btn_escolha_2");
        apoio::esperar(300);
        EXPECT_FALSE(mensagem_aberta());
        EXPECT_EQ(f.base.ler(QStringLiteral("dados_local/pacientes/maria_souza/ficha.json")), antes);

        // The refusal left the edit in the form, so the same save asks the same question again,
        // and this time it is accepted.
        f.salvar();
        responder(c.pergunta, "btn_escolha_1");
        ASSERT_TRUE(QTest::qWaitFor(mensagem_aberta, 5000));
        // Only the start is compared, because the name after it differs in the renaming case.
        EXPECT_TRUE(fechar_popup().startsWith(QStringLiteral("Paciente salvo com sucesso.")));
        EXPECT_NE(f.base.ler(QStringLiteral("dados_local/pacientes/maria_souza/ficha.json")), antes);
        // A new name does not move the record: "Maria Souza Lima" stays in maria_souza.
        EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("maria_souza")});
    }
}

// The opened patient's record vanished while her folder still holds her charts (removed by
// hand, or another computer's replace on its way): the form does not rebuild it silently, nor
// refuse for good; it asks, and makes it again only when told to.
TEST(TelaFicha, ProntuarioSumidoSoERefeitoQuandoOUsuarioDiz) {
    // The times are set for the whole process and before the app starts. Only ausente_ms is
    // shortened, to 200; the other fields keep their defaults.
    core::TemposTrava curtos;
    curtos.ausente_ms = 200;
    core::definir_tempos_trava(curtos);
    Formulario f;
    const QString ficha = QStringLiteral("dados_local/pacientes/maria_souza/ficha.json");
    f.base.escrever(ficha, R"({"nome": "Maria Souza", "cpf": "529.982.247-25", "telefone": "1111", "email": "",
                               "endereco": "Rua A, 1", "nascimento": "01/02/1990", "agendamentos": []})");
    // A chart keeps the patient's folder in place and not empty once ficha.json is removed.
    f.base.escrever(QStringLiteral("dados_local/pacientes/maria_souza/odontograma/odontograma_20250101_080000.json"), "{}");
    MainApp& app = f.iniciar();
    app.cad_selecionar_paciente(QStringLiteral("maria_souza"));
    app.abrir_ficha_paciente(QStringLiteral("cadastros"));
    // Removed only after the form was filled, so the form holds the last copy of the registration
    // data.
    ASSERT_TRUE(QFile::remove(f.base.em(ficha)));
    f.inp("inp_telefone")->setText(QStringLiteral("2222"));

    f.salvar();
    // Polled, not checked at once, because this question need not be open when click() returns.
    ASSERT_TRUE(QTest::qWaitFor([] { return pergunta_aberta("ficha_popup_recriar"); }, 5000));
    EXPECT_FALSE(mensagem_aberta());
    EXPECT_TRUE(texto_da_pergunta("ficha_popup_recriar")
                    .startsWith(QStringLiteral("O prontuário de Maria Souza não foi encontrado")));
    responder("ficha_popup_recriar", "btn_escolha_2");
    apoio::esperar(300);
    EXPECT_FALSE(mensagem_aberta());
    // After a refusal the record must still be missing: the save may not create it on the way to
    // asking.
    EXPECT_FALSE(QFileInfo::exists(f.base.em(ficha)));

    f.salvar();
    ASSERT_TRUE(QTest::qWaitFor([] { return pergunta_aberta("ficha_popup_recriar"); }, 5000));
    responder("ficha_popup_recriar", "btn_escolha_1");
    ASSERT_TRUE(QTest::qWaitFor(mensagem_aberta, 5000));
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nMaria Souza"));
    const Json r = f.ficha(QStringLiteral("maria_souza"));
    EXPECT_EQ(r["telefone"], "2222");
    // The file was gone, so this CPF can only have come from what the form still held.
    EXPECT_EQ(r["cpf"], "529.982.247-25");
    EXPECT_TRUE(QFileInfo::exists(
        f.base.em(QStringLiteral("dados_local/pacientes/maria_souza/odontograma/odontograma_20250101_080000.json"))));
    EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("maria_souza")});
    // Puts the default times back for the tests that run after this one.
    core::definir_tempos_trava({});
}

TEST(TelaFicha, AlertasQuandoNaoHaComoSalvar) {
    struct Caso {
        const char* nome;
        QString digitado;
        QString mensagem;
    };
    // "ø" takes two bytes in UTF-8, so 150 of them make 300, above the limit of 255 bytes for a
    // file name that is usual on Linux.
    const Caso casos[] = {
        {"vazio", QString(), QStringLiteral("Informe ao menos o NOME do paciente.")},
        {"so_espacos", QStringLiteral("    "), QStringLiteral("Informe ao menos o NOME do paciente.")},
        // A file where the patient's folder should go: the folder cannot be created.
        {"pasta_bloqueada", QStringLiteral("Ana Souza"),
         QStringLiteral("Não foi possível salvar a ficha. Verifique os dados e tente novamente.")},
        // The input takes up to 200 characters; 150 "ø" still make a folder name longer than
        // the file system allows.
        {"nome_longo", QString(150, QChar(0x00F8)),
         QStringLiteral("Não foi possível salvar a ficha. Verifique os dados e tente novamente.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Formulario f;
        // Written in every case, not only the blocked one, so the list of entries expected after a
        // failed save is the same for all: this one file and nothing new.
        f.base.escrever(QStringLiteral("dados_local/pacientes/ana_souza"), "arquivo no caminho");
        MainApp& app = f.iniciar();
        f.preencher(c.digitado);
        // Capturing starts after the app is up and the form is filled, so the log holds only what
        // the save prints.
        testing::internal::CaptureStdout();
        f.salvar();
        const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(fechar_popup(), c.mensagem);
        EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("ana_souza")});
        // A save that fails must not make anyone the current patient.
        EXPECT_TRUE(app._odo_paciente_atual.isEmpty());
        // The two failures of the disk begin with "Não" and must also be logged. A missing name is
        // an ordinary mistake of the user and leaves the log empty.
        if (c.mensagem.startsWith(QStringLiteral("Não"))) {
            EXPECT_TRUE(log.startsWith(QStringLiteral("[FICHA] Erro ao salvar ficha: "))) << log.toStdString();
        } else {
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
        }
    }
}

TEST(TelaFicha, SemTelaAvisaQueNaoEstaDisponivel) {
    Formulario f;
    // Removed before iniciar(), so the app starts without the file and the form is not available.
    f.base.remover(QStringLiteral("kv/main_saas.ui"));
    MainApp& app = f.iniciar();
    // Called directly, since without the screen there is no button to click.
    app.ficha_salvar();
    EXPECT_EQ(fechar_popup(), QStringLiteral("Tela Ficha não está disponível."));
    testing::internal::CaptureStdout();
    app.limpar_form_ficha();
    // Without a form, clearing does nothing and does not print its usual line either.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(TelaFicha, LimparEsvaziaOsCamposSemTocarNaRegistro) {
    Formulario f;
    MainApp& app = f.iniciar();
    f.preencher(QStringLiteral("José da Silva"));
    f.salvar();
    // Closes the message of the save, so that the last check of this test sees only what clearing
    // opens.
    fechar_popup();
    const QByteArray antes = f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"));

    testing::internal::CaptureStdout();
    app.w<QPushButton>(kTela, QStringLiteral("btn_limpar_ficha"))->click();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[FICHA] Formulário limpo.\n");
    for (const char* id : {"inp_nome", "inp_cpf", "inp_email", "inp_telefone", "inp_endereco", "inp_nascimento"}) {
        EXPECT_TRUE(f.inp(id)->text().isEmpty()) << id;
    }
    EXPECT_EQ(f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json")), antes);
    // Clearing empties the form but does not change the current patient, so the other screens keep
    // her selected.
    EXPECT_EQ(app._odo_paciente_atual, QStringLiteral("jose_da_silva"));
    EXPECT_EQ(fechar_popup(), QString());
}

// The form reads like a paper form: the name takes the focus when the screen opens, Tab
// follows the fields in reading order, and every control says what it is.
TEST(TelaFicha, FocoOrdemDeTabulacaoENomesAcessiveis) {
    Formulario f;
    MainApp& app = f.iniciar();
    // Leaving the form and coming back makes the focus checked below the result of opening the
    // screen, not of the start of the app.
    app.mudar_tela(QStringLiteral("agendapage"));
    app.mudar_tela(kTela);
    QWidget* tela = app.tela(kTela);
    ASSERT_NE(tela, nullptr);
    // Asks the window for its focus widget and not the application, because the latter is null
    // while no window of the app is active, as can happen in a test run.
    EXPECT_EQ(tela->window()->focusWidget(), f.inp("inp_nome"));

    const QStringList esperado{QStringLiteral("inp_nome"),     QStringLiteral("inp_cpf"),
                               QStringLiteral("inp_nascimento"), QStringLiteral("inp_telefone"),
                               QStringLiteral("inp_email"),    QStringLiteral("inp_endereco"),
                               QStringLiteral("inp_sexo"),     QStringLiteral("inp_resp_nome"),
                               QStringLiteral("inp_resp_relacao"), QStringLiteral("inp_resp_cpf"),
                               QStringLiteral("inp_resp_telefone"),
                               QStringLiteral("btn_anamnese_ficha"), QStringLiteral("btn_limpar_ficha"),
                               QStringLiteral("btn_salvar_ficha")};
    QStringList ordem;
    QWidget* w = f.inp("inp_nome");
    for (int i = 0; i < esperado.size(); ++i) {
        ordem << w->objectName();
        EXPECT_FALSE(apoio::nome_acessivel(w).isEmpty()) << w->objectName().toStdString();
        // The focus chain is a ring through the whole window, so it also passes labels and the
        // widgets outside this screen. The loop moves at least one step, then skips whatever does
        // not accept Tab or lies outside `tela`.
        do {
            w = w->nextInFocusChain();
        } while (!(w->focusPolicy() & Qt::TabFocus) || !tela->isAncestorOf(w));
    }
    // As many stops are recorded as are expected, so an extra control in the middle shifts the
    // rest of the list and the comparison fails.
    EXPECT_EQ(ordem, esperado);
}
