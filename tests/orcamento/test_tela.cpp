// The clinic program's budget side: the agreed-value popup, the in-app cart of both kinds,
// the result rows and badges, and the budget screen with its mini-app.
#include "apoio.h"
#include "clinica_desktop/core/orcamentopage.h"
#include "clinica_desktop/main_app.h"
#include "comum/botoes.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The one patient record that SetUp writes, relative to the data folder. Most tests activate its
// folder name, maria_da_silva, and compare this file before and after.
const QString kFicha = QStringLiteral("dados_local/pacientes/maria_da_silva/ficha.json");

// Gives each test a started program on its own temporary data folder. Popups are found among the
// application's top-level widgets by object name, so the helpers need no access to the program's
// internals. The usual path is salvar, which opens the value popup, fills it, presses the button
// and waits in esperar_mensagem; the test then reads popup_valor and mensagens.
struct Orcamento : testing::Test {
    // Declared before the program so that it is destroyed after it: the data folder must outlive
    // the code that works in it.
    apoio::BaseTemporaria base;
    std::unique_ptr<MainApp> app;

    // The record is written before the program is created, so it is there from the start. The
    // phone number is there to show that saving a value keeps the other fields.
    void SetUp() override {
        base.escrever(kFicha, "{\n  \"nome\": \"Maria da Silva\",\n  \"telefone\": \"99\"\n}");
        app = std::make_unique<MainApp>(base.caminho());
        app->iniciar();
        apoio::esperar(30);
    }
    // Closes every window except the main one and keeps the program running. That is why tests can
    // also call it between the cases of a loop, to clear the messages of the last case.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != app->janela()) w->close();
        }
        apoio::esperar(10);
    }

    // The visible message popups, as "title: message".
    QStringList mensagens() const {
        QStringList saida;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Closed popups can stay in the widget list until they are deleted, so only visible
            // ones count.
            if (w->objectName() != QLatin1String("popup_mensagem") || !w->isVisible()) continue;
            auto* msg = w->findChild<QLabel*>(QStringLiteral("popup_msg"));
            saida << w->windowTitle() + QStringLiteral(": ") + (msg ? msg->text() : QString());
        }
        return saida;
    }
    // Returns the open value popup, or null when there is none; null is how the tests tell that it
    // closed.
    QWidget* popup_valor() const {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("popup_orcamento") && w->isVisible()) return w;
        }
        return nullptr;
    }
    // Opens the value popup, types `texto` and presses Salvar.
    QWidget* salvar(const QString& texto) {
        app->salvar_orcamento();
        QWidget* p = popup_valor();
        // Null tells the caller that the popup did not open at all. After a successful save the
        // popup is closed, so the returned pointer then only proves that it had been open.
        if (!p) return nullptr;
        p->findChild<QLineEdit*>(QStringLiteral("inp_orc_valor_final"))->setText(texto);
        p->findChild<QPushButton*>(QStringLiteral("btn_orc_salvar"))->click();
        esperar_mensagem();
        return p;
    }
    // Every save ends in a message, the success one a moment after the popup closes: wait
    // for it, then let the loop run on a little (a second message would come at once).
    void esperar_mensagem() const {
        // Stops after 5 seconds, so a message that never comes ends in a failed check and not in a
        // hang. Any message still visible from before ends the wait at once, so earlier ones must
        // be closed before the next save.
        QElapsedTimer espera;
        espera.start();
        while (mensagens().isEmpty() && espera.elapsed() < 5000) apoio::esperar(10);
        apoio::esperar(50);
    }
};

}  // namespace

// The check for a patient comes before the popup, so the user is not asked for a value that could
// not be stored.
TEST_F(Orcamento, SemPacienteAtivoNaoAbreOPopup) {
    app->salvar_orcamento();
    EXPECT_EQ(popup_valor(), nullptr);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Atenção: Nenhum paciente ativo.\nSelecione um paciente no Odontograma antes.")});
}

TEST_F(Orcamento, ValorSalvoNaFichaComSucesso) {
    app->paciente_ativo = QStringLiteral("maria_da_silva");
    app->salvar_orcamento();
    QWidget* p = popup_valor();
    ASSERT_TRUE(p);
    // The title uses the name in the record, with its small "da", not one made from the folder
    // name.
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Paciente: Maria da Silva"));
    EXPECT_EQ(p->size(), QSize(520, 260));
    EXPECT_EQ(p->findChild<QLineEdit*>(QStringLiteral("inp_orc_valor_final"))->placeholderText(),
              QStringLiteral("Valor do Tratamento R$"));
    p->findChild<QPushButton*>(QStringLiteral("btn_orc_cancelar"))->click();
    // Lets the cancelled popup go, so that salvar below works on a new one.
    apoio::esperar(20);

    CaptureStdout();
    // Brazilian notation with the currency sign: the dot groups thousands and the comma marks
    // decimals, so "R$ 1.234,56" is stored as the number 1234.56 and shown again in the form it
    // was typed.
    salvar(QStringLiteral("R$ 1.234,56"));
    const QString log = QString::fromStdString(GetCapturedStdout());
    EXPECT_EQ(popup_valor(), nullptr);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Sucesso: Orçamento salvo.\nValor: R$ 1.234,56")});
    EXPECT_TRUE(log.contains(QStringLiteral("[ORÇAMENTO] Salvo para maria_da_silva: 1234.56\n"))) << log.toStdString();
    const auto ficha = core::Json::parse(base.ler(kFicha).toStdString());
    EXPECT_DOUBLE_EQ(ficha["orcamento"]["valor_final"].get<double>(), 1234.56);
    // The value is added to the record and does not replace it.
    EXPECT_EQ(ficha["telefone"], "99");
}

// The log line gives the stored number itself, however large, not a rounded short form.
TEST_F(Orcamento, LogDoValorSalvoTrazONumeroInteiro) {
    app->paciente_ativo = QStringLiteral("maria_da_silva");
    // Six significant digits, the usual default for printing a double, would turn 1234567.89 into
    // 1.23457e+06. The whole number 500 must come out without decimals.
    const struct {
        const char* digitado;
        const char* no_log;
    } casos[] = {{"1.234.567,89", "1234567.89"}, {"500", "500"}, {"0,5", "0.5"}, {"98765432,1", "98765432.1"}};
    for (const auto& c : casos) {
        CaptureStdout();
        salvar(QString::fromUtf8(c.digitado));
        const QString log = QString::fromStdString(GetCapturedStdout());
        EXPECT_TRUE(log.contains(QStringLiteral("[ORÇAMENTO] Salvo para maria_da_silva: %1\n").arg(QLatin1String(c.no_log))))
            << log.toStdString();
        // Closes this case's message; otherwise esperar_mensagem would take it for the next one
        // and return before that save is done.
        TearDown();
    }
}

// A value that is not an amount: the warning comes over the popup, which stays open with
// the text for correction; nothing is written.
TEST_F(Orcamento, ValorInvalidoDeixaOPopupAberto) {
    app->paciente_ativo = QStringLiteral("maria_da_silva");
    // The raw bytes are compared, so even rewriting the record with the same content in another
    // layout would be noticed.
    const QByteArray antes = base.ler(kFicha);
    // A negative amount, a word, a currency sign split by a space, and an empty field.
    for (const QString& texto : {QStringLiteral("-5"), QStringLiteral("quinhentos"), QStringLiteral("R $ 500"), QString()}) {
        QWidget* p = salvar(texto);
        ASSERT_TRUE(p);
        EXPECT_EQ(popup_valor(), p) << texto.toStdString();
        EXPECT_EQ(p->findChild<QLineEdit*>(QStringLiteral("inp_orc_valor_final"))->text(), texto);
        // The warning has to be among the messages, with the value popup still open beneath it.
        EXPECT_TRUE(mensagens().contains(QStringLiteral("Atenção: Informe um valor numérico válido.\nEx.: 500 ou 500,50")));
        p->findChild<QPushButton*>(QStringLiteral("btn_orc_cancelar"))->click();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != app->janela()) w->close();
        }
        apoio::esperar(20);
    }
    EXPECT_EQ(base.ler(kFicha), antes);
}

// "1.500" is asked about: R$ 1.500,00 or R$ 1,50; the value popup waits for the answer and
// Escape leaves it open with the text.
TEST_F(Orcamento, ValorComPontoETresDigitosPerguntaQualFoi) {
    app->paciente_ativo = QStringLiteral("maria_da_silva");
    // Looks the question up anew at each call, so the same helper tells that it is open, that it
    // has closed and that it came back.
    auto pergunta = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("orc_popup_valor_ambiguo") && w->isVisible()) return w;
        return nullptr;
    };
    // Choice 1 reads the dot in "1.500" as a thousands separator and gives 1500; choice 2 reads it
    // as the decimal mark and gives 1.5.
    struct {
        const char* botao;
        double valor;
        const char* mensagem;
    } casos[] = {
        {"btn_escolha_1", 1500.0, "Sucesso: Orçamento salvo.\nValor: R$ 1.500,00"},
        {"btn_escolha_2", 1.5, "Sucesso: Orçamento salvo.\nValor: R$ 1,50"},
    };
    for (const auto& c : casos) {
        // Read again in each round, because the first case has already written its value into the
        // record by the time the second starts.
        const QByteArray antes = base.ler(kFicha);
        app->salvar_orcamento();
        QWidget* p = popup_valor();
        ASSERT_TRUE(p);
        p->findChild<QLineEdit*>(QStringLiteral("inp_orc_valor_final"))->setText(QStringLiteral("1.500"));
        p->findChild<QPushButton*>(QStringLiteral("btn_orc_salvar"))->click();
        // The salvar helper is not used here: it waits for a message, and none comes while the
        // question is open, so it would sit out its full 5 seconds.
        apoio::esperar(20);
        ASSERT_TRUE(pergunta());
        EXPECT_EQ(pergunta()->findChild<QPushButton*>(QStringLiteral("btn_escolha_1"))->text(), QStringLiteral("R$ 1.500,00"));
        EXPECT_EQ(pergunta()->findChild<QPushButton*>(QStringLiteral("btn_escolha_2"))->text(), QStringLiteral("R$ 1,50"));
        EXPECT_TRUE(mensagens().isEmpty());
        EXPECT_EQ(base.ler(kFicha), antes);  // nothing before the answer
        // Escape answers nothing: the value popup stays, with the text.
        QTest::keyClick(pergunta(), Qt::Key_Escape);
        apoio::esperar(20);
        EXPECT_FALSE(pergunta());
        EXPECT_EQ(popup_valor(), p);
        EXPECT_EQ(base.ler(kFicha), antes);
        // Pressing Salvar again must ask again. The Escape before it may not have been remembered
        // as an answer.
        p->findChild<QPushButton*>(QStringLiteral("btn_orc_salvar"))->click();
        apoio::esperar(20);
        ASSERT_TRUE(pergunta());
        QTest::mouseClick(pergunta()->findChild<QPushButton*>(QString::fromLatin1(c.botao)), Qt::LeftButton);
        esperar_mensagem();
        EXPECT_EQ(popup_valor(), nullptr);
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        const auto ficha = core::Json::parse(base.ler(kFicha).toStdString());
        EXPECT_DOUBLE_EQ(ficha["orcamento"]["valor_final"].get<double>(), c.valor);
        TearDown();
    }
}

// Enter in the value field acts once: the field's own signal, not also the default button.
TEST_F(Orcamento, EnterNoCampoAgeUmaVez) {
    app->paciente_ativo = QStringLiteral("maria_da_silva");
    // A valid amount is saved once and closes the popup; text that is no amount is never saved and
    // leaves the popup open. Both give exactly one message.
    const struct {
        const char* texto;
        int gravacoes;
        bool fica_aberto;
    } casos[] = {{"500", 1, false}, {"abc", 0, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        app->salvar_orcamento();
        QWidget* p = popup_valor();
        ASSERT_TRUE(p);
        auto* campo = p->findChild<QLineEdit*>(QStringLiteral("inp_orc_valor_final"));
        campo->setText(QString::fromLatin1(c.texto));
        testing::internal::CaptureStdout();
        QTest::keyClick(campo, Qt::Key_Return);
        // Its extra pause after the first message is what gives a second trigger the time to show
        // up.
        esperar_mensagem();
        const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
        // Each save prints one such line, so counting them counts the saves.
        EXPECT_EQ(log.count(QStringLiteral("[ORÇAMENTO] Salvo para")), c.gravacoes) << log.toStdString();
        EXPECT_EQ(popup_valor() != nullptr, c.fica_aberto);
        EXPECT_EQ(mensagens().size(), 1) << "one message, not one per trigger";
        if (QWidget* aberto = popup_valor())
            aberto->findChild<QPushButton*>(QStringLiteral("btn_orc_cancelar"))->click();
        // This case's message must not be counted as the next one's.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("popup_mensagem")) w->close();
        }
        apoio::esperar(20);
    }
}

// Escape is sent to the popup itself and must do nothing. Cancelling closes it without a message
// and leaves the record byte for byte as it was, although an amount had been typed.
TEST_F(Orcamento, CancelarEEscapeNaoGravam) {
    app->paciente_ativo = QStringLiteral("maria_da_silva");
    const QByteArray antes = base.ler(kFicha);
    app->salvar_orcamento();
    QWidget* p = popup_valor();
    ASSERT_TRUE(p);
    p->findChild<QLineEdit*>(QStringLiteral("inp_orc_valor_final"))->setText(QStringLiteral("500"));
    QTest::keyClick(p, Qt::Key_Escape);
    apoio::esperar(20);
    EXPECT_EQ(popup_valor(), p) << "só os botões fecham o popup";
    p->findChild<QPushButton*>(QStringLiteral("btn_orc_cancelar"))->click();
    apoio::esperar(20);
    EXPECT_EQ(popup_valor(), nullptr);
    EXPECT_EQ(base.ler(kFicha), antes);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(Orcamento, FichaAusenteOuIlegivel) {
    // A patient whose record cannot take the value, with the message to the user and whether the
    // log gets an error line as well.
    struct Caso {
        const char* paciente;
        QByteArray ficha;  // empty: no record
        QString mensagem;
        bool loga;
    };
    // A patient without a record is an expected situation and gets only the message. The second
    // record is valid JSON but an array, which has no place for the value, so the failure is
    // logged too.
    const Caso casos[] = {
        {"joao", {}, QStringLiteral("Erro: Ficha do paciente não encontrada."), false},
        {"ana", "[\"não é objeto\"]", QStringLiteral("Erro: Não foi possível salvar o orçamento."), true},
    };
    for (const Caso& c : casos) {
        const QString rel = QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(QLatin1String(c.paciente));
        if (!c.ficha.isEmpty()) base.escrever(rel, c.ficha);
        app->paciente_ativo = QLatin1String(c.paciente);
        CaptureStdout();
        QWidget* aberto = salvar(QStringLiteral("500"));
        ASSERT_TRUE(aberto) << c.paciente;
        const QString log = QString::fromStdString(GetCapturedStdout());
        // Unlike an invalid amount, these failures close the popup: correcting the text would not
        // help.
        EXPECT_EQ(popup_valor(), nullptr);
        EXPECT_EQ(mensagens(), QStringList{c.mensagem}) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("[ORÇAMENTO] Erro ao salvar: ")), c.loga) << log.toStdString();
        // A failed save must not create the missing record, nor change the unusable one.
        EXPECT_EQ(base.existe(rel), !c.ficha.isEmpty());
        if (!c.ficha.isEmpty()) {
            EXPECT_EQ(base.ler(rel), c.ficha);
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != app->janela()) w->close();
        }
        apoio::esperar(20);
    }
}

// The simple cart takes a price as text or as a number. Text that is no number still adds its
// entry, at 0, so the total is 10.5 + 20 + 0 = 30.5.
TEST_F(Orcamento, CarrinhoDeSoma) {
    app->adicionar_proc(QStringLiteral("A"), QStringLiteral("10.5"));
    app->adicionar_proc(QStringLiteral("B"), 20);
    app->adicionar_proc(QStringLiteral("C"), QStringLiteral("abc"));  // counts as 0
    ASSERT_EQ(app->procedimentos.size(), 3);
    EXPECT_EQ(app->procedimentos[2], (comum::ItemProcedimento{QStringLiteral("C"), 0.0}));
    EXPECT_DOUBLE_EQ(app->total, 30.5);
    // With three entries the valid positions are 0 to 2. The values just outside on each side are
    // ignored.
    for (int fora : {-1, 3}) app->remover_proc(fora);
    EXPECT_EQ(app->procedimentos.size(), 3);
    app->remover_proc(0);
    EXPECT_DOUBLE_EQ(app->total, 20);
    EXPECT_EQ(app->procedimentos.first().descricao, QStringLiteral("B"));
}

// The calculator's cart finds the name from the price. This test follows it first with only a
// badge on the screen, then with the result screen's widgets added by hand.
TEST_F(Orcamento, CarrinhoDaCalculadoraComBadgesELinhas) {
    // Badges and the result screen exist only when a layout gives them: add them here.
    auto* badge = new QLabel(app->tela(QStringLiteral("menupage")));
    badge->setObjectName(QStringLiteral("procedimentos_badge"));

    app->adicionar_procedimento(139.97);
    app->adicionar_procedimento(170);
    app->adicionar_procedimento(QStringLiteral("100"));
    app->adicionar_por_nome(QStringLiteral("Restauração Temporária"), 76.78);
    QStringList nomes;
    for (const auto& item : app->procedimentos) nomes << item.descricao;
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Trat. Dentes com Rizogênese Incompleta(p/ sessão)"),
                                  QStringLiteral("Alveoloplastia (p/ segmento)"),
                                  QStringLiteral("Procedimento não identificado"),
                                  QStringLiteral("Restauração Temporária")}));
    // Compared with a small tolerance, since sums of decimal fractions are not exact in binary.
    EXPECT_NEAR(app->total, 139.97 + 170 + 100 + 76.78, 1e-9);
    EXPECT_EQ(badge->text(), QStringLiteral("4"));

    // Without the result screen's ids the removal still happens.
    app->remover_procedimento(2);
    EXPECT_EQ(app->procedimentos.size(), 3);
    EXPECT_NEAR(app->total, 139.97 + 170 + 76.78, 1e-9);
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    // Three entries are left, so position 3 is now one past the end and must change nothing.
    app->remover_procedimento(3);
    EXPECT_EQ(app->procedimentos.size(), 3);

    QWidget* res = app->tela(QStringLiteral("resultadopage"));
    ASSERT_TRUE(res);
    // The widgets are found by object name, so these names are the whole link between the program
    // and the screen built here.
    auto* caixa = new QVBoxLayout(res);
    for (const char* id : {"resultado_label", "mercado_label"}) {
        auto* l = new QLabel(res);
        l->setObjectName(QLatin1String(id));
        caixa->addWidget(l);
    }
    auto* container = new QWidget(res);
    container->setObjectName(QStringLiteral("procedimentos_container"));
    caixa->addWidget(container);
    app->remover_procedimento(0);
    apoio::esperar(20);
    // Rows are rebuilt after a change, and old ones may linger hidden until deleted, so they are
    // left out. isHidden is used because this screen is never made the current one, and isVisible
    // would then be false for every row.
    auto visiveis = [&] {
        QList<comum::ImageButton*> s;
        for (auto* b : container->findChildren<comum::ImageButton*>())
            if (!b->parentWidget()->isHidden()) s << b;
        return s;
    };
    // Taking out the 139.97 entry leaves 170 + 76.78 = 246.78. The second label is 30% higher:
    // 246.78 × 1.3 = 320.814, shown as 320,81.
    EXPECT_EQ(res->findChild<QLabel*>(QStringLiteral("resultado_label"))->text(), QStringLiteral("VALOR DE TABELA: R$ 246,78"));
    EXPECT_EQ(res->findChild<QLabel*>(QStringLiteral("mercado_label"))->text(), QStringLiteral("VALOR PRATICADO: R$ 320,81"));
    auto botoes = visiveis();
    ASSERT_EQ(botoes.size(), 2);
    EXPECT_TRUE(botoes[0]->source().endsWith(QStringLiteral("icones/lixeira.png")));
    EXPECT_EQ(botoes[0]->width(), 28);
    // Releasing the second row's icon removes the second entry.
    Q_EMIT botoes[1]->on_release();
    // The rows are redrawn through the event loop, so it has to run before they are counted again.
    apoio::esperar(20);
    ASSERT_EQ(app->procedimentos.size(), 1);
    EXPECT_EQ(app->procedimentos[0].descricao, QStringLiteral("Alveoloplastia (p/ segmento)"));
    EXPECT_EQ(visiveis().size(), 1);
}

TEST_F(Orcamento, TelaDeOrcamentoMostraTotaisERemoveDaLista) {
    // Capturing starts before the change of screen, because the connection line is printed as the
    // page is entered.
    CaptureStdout();
    app->mudar_tela(QStringLiteral("orcamentopage"));
    apoio::esperar(20);
    EXPECT_TRUE(QString::fromStdString(GetCapturedStdout()).contains(QStringLiteral("[ORCAMENTO] app conectado: True\n")));
    auto* pagina = qobject_cast<telas::OrcamentoPage*>(app->tela(QStringLiteral("orcamentopage")));
    ASSERT_TRUE(pagina);
    QWidget* resultado = pagina->findChild<QWidget*>(QStringLiteral("qvr_resultado"));
    ASSERT_TRUE(resultado);
    // The page's totals and the mini-app's, both at zero for an empty cart.
    const auto rotulos = pagina->findChildren<QLabel*>(QStringLiteral("total_tabela_label"));
    // The page and the mini-app inside it use the same object name for their totals, so two labels
    // are expected and both must always show the same value.
    ASSERT_EQ(rotulos.size(), 2);
    for (QLabel* l : rotulos) EXPECT_EQ(l->text(), QStringLiteral("VALOR DE TABELA: R$ 0,00"));
    for (QLabel* l : pagina->findChildren<QLabel*>(QStringLiteral("total_praticado_label")))
        EXPECT_EQ(l->text(), QStringLiteral("VALOR PRATICADO: R$ 0,00"));

    app->adicionar_proc(QStringLiteral("Primeiro"), 100);
    app->adicionar_proc(QStringLiteral("Segundo"), 200);
    app->adicionar_proc(QStringLiteral("Terceiro"), 50.5);
    // The rows are drawn here by an explicit call. In AdicionarPeloLayoutAtualizaALista they must
    // appear without one, from the page's own buttons.
    app->sincronizar_lista_resultado();
    apoio::esperar(20);
    auto rotulos_lista = [&] {
        QStringList s;
        for (QLabel* l : resultado->findChildren<QLabel*>(QStringLiteral("lbl_orc_item")))
            if (!l->parentWidget()->isHidden()) s << l->text();
        return s;
    };
    EXPECT_EQ(rotulos_lista(), (QStringList{QStringLiteral("Primeiro — R$ 100,00"), QStringLiteral("Segundo — R$ 200,00"),
                                            QStringLiteral("Terceiro — R$ 50,50")}));
    // Row names count from zero, so linha_orc_1 is the second row.
    QPushButton* segundo = resultado->findChild<QWidget*>(QStringLiteral("linha_orc_1"))->findChild<QPushButton*>();
    ASSERT_TRUE(segundo);
    // The remove button shows the program's trash icon (56 px), not an emoji that needs a
    // colour emoji font to draw.
    EXPECT_TRUE(segundo->text().isEmpty()) << segundo->text().toStdString();
    EXPECT_TRUE(segundo->icon().availableSizes().contains(QSize(56, 56)));
    segundo->click();
    apoio::esperar(20);
    EXPECT_EQ(rotulos_lista(), (QStringList{QStringLiteral("Primeiro — R$ 100,00"), QStringLiteral("Terceiro — R$ 50,50")}));
    // The rows are renumbered after a removal: "Terceiro" moves up and becomes linha_orc_1. A row
    // that kept its old number would remove the wrong entry.
    EXPECT_TRUE(resultado->findChild<QWidget*>(QStringLiteral("linha_orc_1")));
    // 100 + 50.5 leaves 150.50 in the table total, and 30% more gives 195.65 in the other.
    for (QLabel* l : pagina->findChildren<QLabel*>(QStringLiteral("total_tabela_label")))
        EXPECT_EQ(l->text(), QStringLiteral("VALOR DE TABELA: R$ 150,50"));
    for (QLabel* l : pagina->findChildren<QLabel*>(QStringLiteral("total_praticado_label")))
        EXPECT_EQ(l->text(), QStringLiteral("VALOR PRATICADO: R$ 195,65"));
}

TEST_F(Orcamento, AdicionarPeloLayoutAtualizaALista) {
    app->mudar_tela(QStringLiteral("orcamentopage"));
    apoio::esperar(20);
    QWidget* pagina = app->tela(QStringLiteral("orcamentopage"));
    pagina->findChild<QLineEdit*>(QStringLiteral("inp_orc_descricao"))->setText(QStringLiteral("Limpeza"));
    // The amount matters: 139.97 is a price with a known procedure, so one value serves both
    // buttons. The first keeps the typed name, while the second looks the name up by price.
    pagina->findChild<QDoubleSpinBox*>(QStringLiteral("spn_orc_valor"))->setValue(139.97);
    pagina->findChild<QPushButton*>(QStringLiteral("btn_orc_adicionar"))->click();
    pagina->findChild<QPushButton*>(QStringLiteral("btn_orc_pelo_preco"))->click();
    apoio::esperar(20);
    ASSERT_EQ(app->procedimentos.size(), 2);
    EXPECT_EQ(app->procedimentos[0], (comum::ItemProcedimento{QStringLiteral("Limpeza"), 139.97}));
    EXPECT_EQ(app->procedimentos[1].descricao, QStringLiteral("Trat. Dentes com Rizogênese Incompleta(p/ sessão)"));
    // Counts only the rows that are not hidden, as leftovers of an earlier drawing would raise the
    // number.
    int linhas = 0;
    for (QLabel* l : pagina->findChildren<QLabel*>(QStringLiteral("lbl_orc_item"))) linhas += !l->parentWidget()->isHidden();
    EXPECT_EQ(linhas, 2);
}

TEST_F(Orcamento, ImprimirOrcamentoNoConsole) {
    app->mudar_tela(QStringLiteral("orcamentopage"));
    apoio::esperar(20);
    app->adicionar_proc(QStringLiteral("Exodontia"), 126.06);
    app->adicionar_proc(QStringLiteral("Prótese"), 1873);
    // Capturing starts only now, so the line printed on entering the screen stays out and the
    // first captured line is the blank one that opens the printout.
    CaptureStdout();
    app->imprimir_orcamento();
    const QString saida = QString::fromStdString(GetCapturedStdout());
    const QStringList linhas = saida.split(QLatin1Char('\n'));
    ASSERT_GE(linhas.size(), 12) << saida.toStdString();
    EXPECT_EQ(linhas[0], QString());
    EXPECT_EQ(linhas[1], QStringLiteral("=== ORÇAMENTO GERADO ==="));
    // Only the shape of the date and time is checked, as the real clock is used.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Data/Hora: \d\d/\d\d/\d{4} \d\d:\d\d$)")).match(linhas[2]).hasMatch())
        << linhas[2].toStdString();
    // 126.06 + 1873 = 1999.06, and 30% more is 2598.778, printed as 2.598,78. The last empty item
    // is what splitting leaves after the line break that ends the closing rule.
    EXPECT_EQ(linhas.mid(3, 9), (QStringList{QString(), QStringLiteral("Procedimentos selecionados:"),
                                            QStringLiteral(" - Exodontia: R$ 126,06"), QStringLiteral(" - Prótese: R$ 1.873,00"),
                                            QString(), QStringLiteral("Total de tabela:   R$ 1.999,06"),
                                            QStringLiteral("Total praticado:   R$ 2.598,78"),
                                            QStringLiteral("========================="), QString()}));
}
