// The patient form screen as the user drives it: typing, Enter or the buttons, and the
// popups and records that result.

#include "acessivel.h"
#include "apoio.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using core::Json;

namespace {

const QString kTela = QStringLiteral("fichapage");

struct Formulario {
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
    void preencher(const QString& nome, const QString& telefone = QStringLiteral("(11) 98888-7777")) const {
        inp("inp_nome")->setText(nome);
        inp("inp_cpf")->setText(QStringLiteral(" 123.456.789-00 "));
        inp("inp_email")->setText(QStringLiteral("jose@exemplo.com.br"));
        inp("inp_telefone")->setText(telefone);
        inp("inp_endereco")->setText(QStringLiteral("Rua São João, 10"));
        inp("inp_nascimento")->setText(QStringLiteral("07/03/1980"));
    }
    void salvar() const { app->w<QPushButton>(kTela, QStringLiteral("btn_salvar_ficha"))->click(); }
    Json ficha(const QString& slug) const {
        return Json::parse(base.ler(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(slug)).toStdString());
    }
};

// The message of the popup that is open, which is then closed; empty when none is open.
// One action opens at most one popup (Enter must not save twice).
bool mensagem_aberta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("popup_mensagem") && w->isVisible()) return true;
    return false;
}

QString fechar_popup() {
    QString msg;
    int abertos = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("popup_mensagem") || !w->isVisible()) continue;
        EXPECT_EQ(++abertos, 1);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ficha"));
        if (auto* l = w->findChild<QLabel*>(QStringLiteral("popup_msg"))) msg = l->text();
        w->close();
    }
    apoio::esperar(1);
    return msg;
}

QStringList pastas_de_pacientes(const apoio::BaseTemporaria& base) {
    return QDir(base.em(QStringLiteral("dados_local/pacientes"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(TelaFicha, SalvarGravaARegistroEAtivaOPaciente) {
    Formulario f;
    MainApp& app = f.iniciar();
    ASSERT_EQ(app.tela_atual(), kTela);
    f.preencher(QStringLiteral("  José da Silva  "));
    f.salvar();

    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva"));
    const Json r = f.ficha(QStringLiteral("jose_da_silva"));
    EXPECT_EQ(r["nome"], "José da Silva");
    EXPECT_EQ(r["cpf"], "123.456.789-00");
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
    QTest::keyClick(f.inp("inp_email"), Qt::Key_Return);
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva"));

    storage::alterar_ficha_paciente(app.base(), QStringLiteral("jose_da_silva"), storage::SeAusente::recusar,
                                    [](Json& r) {
                                        r["agendamentos"].push_back({{"data", "2025-03-10"}, {"hora", "09:00"}});
                                        r["orcamento"] = {{"valor_final", 980.0}, {"salvo_em", "2025-03-02T08:00:00"}};
                                    });
    f.preencher(QStringLiteral("JOSE DA SILVA"), QStringLiteral("2222"));
    QTest::keyClick(f.inp("inp_nascimento"), Qt::Key_Enter);
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva"));

    const Json r = f.ficha(QStringLiteral("jose_da_silva"));
    EXPECT_EQ(r["nome"], "JOSE DA SILVA");
    EXPECT_EQ(r["telefone"], "2222");
    EXPECT_EQ(r["agendamentos"].size(), 1u);
    EXPECT_EQ(r["orcamento"]["valor_final"], 980.0);
    EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("jose_da_silva")});
}

// A namesake with another CPF or birth date is not replaced without a question; the second
// person gets a folder of their own, found again on the next save.
TEST(TelaFicha, HomonimoDeOutraPessoaPerguntaAntesDeSubstituir) {
    Formulario f;
    MainApp& app = f.iniciar();
    f.preencher(QStringLiteral("José da Silva"), QStringLiteral("1111"));
    f.salvar();
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva"));
    storage::alterar_ficha_paciente(app.base(), QStringLiteral("jose_da_silva"), storage::SeAusente::recusar,
                                    [](Json& r) { r["agendamentos"].push_back({{"data", "2025-03-10"}, {"hora", "09:00"}}); });
    const QByteArray primeiro = f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"));

    auto pergunta = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ficha_popup_homonimo") && w->isVisible()) return w;
        return nullptr;
    };
    auto responder = [&](const char* botao) {
        QWidget* p = pergunta();
        EXPECT_TRUE(p);
        if (!p) return QString();
        QTest::mouseClick(p->findChild<QPushButton*>(QString::fromLatin1(botao)), Qt::LeftButton);
        // The message comes once the question is gone and the record is written (slower on a
        // busy machine than any fixed pause).
        EXPECT_TRUE(QTest::qWaitFor(mensagem_aberta, 5000));
        return fechar_popup();
    };
    auto outro_jose = [&](const QString& telefone) {
        f.preencher(QStringLiteral("JOSÉ DA SILVA"), telefone);
        f.inp("inp_cpf")->setText(QStringLiteral("987.654.321-00"));
        f.salvar();
    };

    // Escape answers nothing and writes nothing.
    outro_jose(QStringLiteral("2222"));
    ASSERT_TRUE(pergunta());
    EXPECT_TRUE(fechar_popup().isEmpty());
    const QString texto = pergunta()->findChild<QLabel*>(QStringLiteral("escolha_msg"))->text();
    EXPECT_TRUE(texto.contains(QStringLiteral("José da Silva — CPF 123.456.789-00, nascimento 07/03/1980 (pasta jose_da_silva)")))
        << texto.toStdString();
    EXPECT_EQ(pergunta()->findChild<QPushButton*>(QStringLiteral("btn_escolha_1"))->text(), QStringLiteral("Atualizar este paciente"));
    EXPECT_EQ(pergunta()->findChild<QPushButton*>(QStringLiteral("btn_escolha_2"))->text(),
              QStringLiteral("Cadastrar como outro paciente"));
    QTest::keyClick(pergunta(), Qt::Key_Escape);
    apoio::esperar(300);
    EXPECT_FALSE(pergunta());
    EXPECT_TRUE(fechar_popup().isEmpty());
    EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("jose_da_silva")});

    // Another patient: a folder of their own, the first one untouched.
    outro_jose(QStringLiteral("2222"));
    EXPECT_EQ(responder("btn_escolha_2"), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva_2"));
    EXPECT_EQ(f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json")), primeiro);
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva_2"))["cpf"], "987.654.321-00");
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva_2"))["agendamentos"], Json::array());
    EXPECT_EQ(app._odo_paciente_atual, QStringLiteral("jose_da_silva_2"));
    // Saving the second one again finds their folder instead of making a third.
    outro_jose(QStringLiteral("3333"));
    EXPECT_EQ(responder("btn_escolha_2"), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva_2"));
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva_2"))["telefone"], "3333");
    EXPECT_EQ(pastas_de_pacientes(f.base), (QStringList{QStringLiteral("jose_da_silva"), QStringLiteral("jose_da_silva_2")}));

    // The same person (the same CPF, the birth date written another way) is updated without a question.
    f.preencher(QStringLiteral("José da Silva"), QStringLiteral("4444"));
    f.inp("inp_nascimento")->setText(QStringLiteral("7/3/1980"));
    f.salvar();
    EXPECT_FALSE(pergunta());
    EXPECT_EQ(fechar_popup(), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva"));
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva"))["agendamentos"].size(), 1u);

    // "Atualizar este paciente" replaces the personal data and keeps the appointments.
    f.preencher(QStringLiteral("José da Silva"), QStringLiteral("5555"));
    f.inp("inp_nascimento")->setText(QStringLiteral("01/01/1990"));
    f.salvar();
    EXPECT_EQ(responder("btn_escolha_1"), QStringLiteral("Paciente salvo com sucesso.\nPasta: jose_da_silva"));
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva"))["nascimento"], "01/01/1990");
    EXPECT_EQ(f.ficha(QStringLiteral("jose_da_silva"))["agendamentos"].size(), 1u);
}

TEST(TelaFicha, AlertasQuandoNaoHaComoSalvar) {
    struct Caso {
        const char* nome;
        QString digitado;
        QString mensagem;
    };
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
        f.base.escrever(QStringLiteral("dados_local/pacientes/ana_souza"), "arquivo no caminho");
        MainApp& app = f.iniciar();
        f.preencher(c.digitado);
        testing::internal::CaptureStdout();
        f.salvar();
        const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(fechar_popup(), c.mensagem);
        EXPECT_EQ(pastas_de_pacientes(f.base), QStringList{QStringLiteral("ana_souza")});
        EXPECT_TRUE(app._odo_paciente_atual.isEmpty());
        if (c.mensagem.startsWith(QStringLiteral("Não"))) {
            EXPECT_TRUE(log.startsWith(QStringLiteral("[FICHA] Erro ao salvar ficha: "))) << log.toStdString();
        } else {
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
        }
    }
}

TEST(TelaFicha, SemTelaAvisaQueNaoEstaDisponivel) {
    Formulario f;
    f.base.remover(QStringLiteral("kv/main_saas.ui"));
    MainApp& app = f.iniciar();
    app.ficha_salvar();
    EXPECT_EQ(fechar_popup(), QStringLiteral("Tela Ficha não está disponível."));
    testing::internal::CaptureStdout();
    app.limpar_form_ficha();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(TelaFicha, LimparEsvaziaOsCamposSemTocarNaRegistro) {
    Formulario f;
    MainApp& app = f.iniciar();
    f.preencher(QStringLiteral("José da Silva"));
    f.salvar();
    fechar_popup();
    const QByteArray antes = f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json"));

    testing::internal::CaptureStdout();
    app.w<QPushButton>(kTela, QStringLiteral("btn_limpar_ficha"))->click();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[FICHA] Formulário limpo.\n");
    for (const char* id : {"inp_nome", "inp_cpf", "inp_email", "inp_telefone", "inp_endereco", "inp_nascimento"}) {
        EXPECT_TRUE(f.inp(id)->text().isEmpty()) << id;
    }
    EXPECT_EQ(f.base.ler(QStringLiteral("dados_local/pacientes/jose_da_silva/ficha.json")), antes);
    EXPECT_EQ(app._odo_paciente_atual, QStringLiteral("jose_da_silva"));
    EXPECT_EQ(fechar_popup(), QString());
}

// The form reads like a paper form: the name takes the focus when the screen opens, Tab
// follows the fields in reading order, and every control says what it is.
TEST(TelaFicha, FocoOrdemDeTabulacaoENomesAcessiveis) {
    Formulario f;
    MainApp& app = f.iniciar();
    app.mudar_tela(QStringLiteral("agendapage"));
    app.mudar_tela(kTela);
    QWidget* tela = app.tela(kTela);
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->window()->focusWidget(), f.inp("inp_nome"));

    const QStringList esperado{QStringLiteral("inp_nome"),     QStringLiteral("inp_cpf"),
                               QStringLiteral("inp_nascimento"), QStringLiteral("inp_telefone"),
                               QStringLiteral("inp_email"),    QStringLiteral("inp_endereco"),
                               QStringLiteral("btn_anamnese_ficha"), QStringLiteral("btn_limpar_ficha"),
                               QStringLiteral("btn_salvar_ficha")};
    QStringList ordem;
    QWidget* w = f.inp("inp_nome");
    for (int i = 0; i < esperado.size(); ++i) {
        ordem << w->objectName();
        EXPECT_FALSE(apoio::nome_acessivel(w).isEmpty()) << w->objectName().toStdString();
        do {
            w = w->nextInFocusChain();
        } while (!(w->focusPolicy() & Qt::TabFocus) || !tela->isAncestorOf(w));
    }
    EXPECT_EQ(ordem, esperado);
}
