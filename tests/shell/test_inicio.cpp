#include "acessivel.h"
#include "apoio_shell.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"

#include <QDate>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>

namespace {

const QStringList kTelas = {
    QStringLiteral("fichapage"),       QStringLiteral("odontogramapage"), QStringLiteral("agendapage"),
    QStringLiteral("cadastrospage"),   QStringLiteral("ambiente_select"), QStringLiteral("configpage"),
    QStringLiteral("orcamentopage"),
};

TEST(Inicio, JanelaETelasDoPrimeiroInicio) {
    AppTeste t;
    testing::internal::CaptureStdout();
    MainApp& app = t.iniciar();
    QWidget* janela = app.janela();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Quelvara Desktop — Orçamento"));
    // Its own sizes, cut to what the screen shows once a frame is added (the test platform's
    // screen is 800x600).
    const QRect tela = janela->screen()->availableGeometry();
    const QSize area = tela.size() - QSize(16, 40);
    EXPECT_EQ(janela->minimumSize(), QSize(960, 620).boundedTo(area));
    EXPECT_EQ(janela->size(), QSize(1180, 760).boundedTo(area));
    // At (100, 100) when it fits there, else moved back until the window is whole on screen.
    const QSize com_moldura = janela->size() + QSize(16, 40);
    EXPECT_TRUE(tela.contains(QRect(janela->pos(), com_moldura))) << janela->pos().x() << "," << janela->pos().y();
    if (tela.contains(QRect(QPoint(100, 100), com_moldura))) {
        EXPECT_EQ(janela->pos(), QPoint(100, 100));
    }

    ASSERT_NE(app.sm, nullptr);
    for (const QString& nome : kTelas) EXPECT_NE(app.tela(nome), nullptr) << nome.toStdString();
    EXPECT_EQ(app.tela_atual(), QStringLiteral("ambiente_select"));

    // The side menu is 280 px wide at the left and holds the menu screen.
    QWidget* menu = app.raiz()->findChild<QWidget*>(QStringLiteral("menu_lateral"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width(), 280);
    EXPECT_EQ(menu->mapTo(app.raiz(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_NE(app._w(QStringLiteral("menupage"), QStringLiteral("lbl_ambiente_info")), nullptr);

    // Maximised about 0.3 s after start.
    apoio::esperar(400);
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[WIN32] Janela do App maximizada com sucesso"), std::string::npos) << saida;
    EXPECT_EQ(saida.find("[KV]"), std::string::npos) << saida;
}

// A screen's layout is built when the screen is first looked up or opened: the patient form
// is not built at start, is complete with its controls bound once opened, and the budget
// screen comes with the mini-app inside it.
TEST(Inicio, TelaConstruidaNoPrimeiroUso) {
    AppTeste t;
    MainApp& app = t.iniciar();
    apoio::esperar(30);  // the first frame's set-ups
    ASSERT_NE(app.sm, nullptr);
    QWidget* ficha = nullptr;
    for (int i = 0; i < app.sm->count(); ++i) {
        if (app.sm->widget(i)->objectName() == QLatin1String("fichapage")) ficha = app.sm->widget(i);
    }
    ASSERT_NE(ficha, nullptr);
    EXPECT_TRUE(ficha->findChildren<QWidget*>().isEmpty()) << "built at start";

    app.mudar_tela(QStringLiteral("fichapage"));
    EXPECT_EQ(app.tela_atual(), QStringLiteral("fichapage"));
    EXPECT_NE(ficha->findChild<QWidget*>(QStringLiteral("inp_nome")), nullptr);
    // Every control that names an operation is bound to it.
    QStringList soltos;
    for (QWidget* w : ficha->findChildren<QWidget*>()) {
        if (w->property("acao").isValid() && !w->property("_acao_ligada").toBool()) soltos << w->objectName();
    }
    EXPECT_TRUE(soltos.isEmpty()) << soltos.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(ficha->findChildren<QWidget*>().isEmpty());

    QWidget* orcamento = app.tela(QStringLiteral("orcamentopage"));
    ASSERT_NE(orcamento, nullptr);
    QWidget* mini = orcamento->findChild<QWidget*>(QStringLiteral("qvr_app"));
    ASSERT_NE(mini, nullptr);
    EXPECT_NE(mini->findChild<QStackedWidget*>(QStringLiteral("sm_orc")), nullptr) << "the mini-app inside is built with it";
}

// The chart, the agenda, the settings and the registry are set up on their first use, not at
// start: before it the chart's picture is not even decoded; once looked up each is complete.
// What their set-ups report (an unreadable chart picture or settings file) is still reported
// at start.
TEST(Inicio, SetupsDasTelasNoPrimeiroUso) {
    AppTeste t;
    MainApp& app = t.iniciar();
    apoio::esperar(30);
    for (const char* nome : {"odontogramapage", "agendapage", "configpage", "cadastrospage"}) {
        const QWidget* tela = app.sm->findChild<QWidget*>(QLatin1String(nome));
        ASSERT_NE(tela, nullptr) << nome;
        EXPECT_TRUE(tela->findChildren<QWidget*>().isEmpty()) << nome << " built at start";
    }
    EXPECT_TRUE(app._odo_hotspots.isEmpty());
    EXPECT_FALSE(app.agenda()._mes.has_value());

    app.mudar_tela(QStringLiteral("odontogramapage"));
    auto* imagem = app.w<QLabel>(QStringLiteral("odontogramapage"), QStringLiteral("img_mapa"));
    ASSERT_NE(imagem, nullptr);
    EXPECT_FALSE(imagem->pixmap().isNull());
    EXPECT_EQ(app._odo_hotspots.size(), 28);  // adult arch
    // A look-up from elsewhere (here the day's title) builds and sets up the agenda as well.
    EXPECT_NE(app._w(QStringLiteral("agendapage"), QStringLiteral("ag_lbl_mes_ano")), nullptr);
    EXPECT_EQ(app.agenda()._mes, QDate::currentDate().month());

    // What the set-ups report is still reported at start.
    AppTeste quebrado;
    quebrado.base.remover(QStringLiteral("imagens_odonto/arcada_adulta.png"));
    quebrado.base.escrever(QStringLiteral("dados_local/config/clinica.json"), "{quebrado");
    testing::internal::CaptureStdout();
    quebrado.iniciar();
    apoio::esperar(30);
    const std::string saida = testing::internal::GetCapturedStdout();
    for (const char* linha : {"[ODO] Imagem do odontograma não encontrada", "[CONFIG] Falha ao ler clinica.json: ",
                              "[CAD_FOOTER] Falha ao aplicar rodapé: "})
        EXPECT_NE(saida.find(linha), std::string::npos) << linha << "\n" << saida;
}

QStringList g_avisos;

// The stylesheet is written by hand by several people: a syntax slip silently drops the
// whole look, and Qt only says so in a warning.
TEST(Inicio, FolhaDeEstiloSemErros) {
    g_avisos.clear();
    const auto anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        g_avisos << m;
    });
    {
        AppTeste t(R"({"ambiente": "consultorio"})");
        MainApp& app = t.iniciar();
        for (const char* nome : {"fichapage", "agendapage", "cadastrospage", "configpage", "orcamentopage"}) {
            app.mudar_tela(QString::fromLatin1(nome));
            apoio::esperar(20);
        }
    }
    qInstallMessageHandler(anterior);
    for (const QString& m : g_avisos) EXPECT_FALSE(m.contains(QStringLiteral("stylesheet"))) << m.toStdString();
}

// Screen readers say a control's accessible name: every control the layouts declare has one.
TEST(Inicio, TodoControleTemNomeAcessivel) {
    AppTeste t;
    MainApp& app = t.iniciar();
    // Every screen built, those the user has not opened yet included.
    ASSERT_NE(app.sm, nullptr);
    for (int i = 0; i < app.sm->count(); ++i) app.tela(app.sm->widget(i)->objectName());
    QStringList sem_nome;
    for (QWidget* w : app.raiz()->findChildren<QWidget*>()) {
        const bool controle = w->inherits("QAbstractButton") || w->inherits("QLineEdit") || w->inherits("QComboBox") ||
                              w->inherits("QPlainTextEdit") || w->inherits("QTextEdit") || w->inherits("comum::BotaoBase");
        // Parts that Qt builds inside an input (a clear button) are named by the input.
        QWidget* pai = w->parentWidget();
        const bool interno = pai && (pai->inherits("QLineEdit") || pai->inherits("QComboBox") || pai->inherits("QAbstractSpinBox"));
        if (controle && !interno && apoio::nome_acessivel(w).trimmed().isEmpty()) {
            QWidget* tela = w;
            while (tela && !tela->property("eh_tela").toBool()) tela = tela->parentWidget();
            sem_nome << (tela ? tela->objectName() : QStringLiteral("?")) + QLatin1Char('/') + w->objectName();
        }
    }
    EXPECT_TRUE(sem_nome.isEmpty()) << sem_nome.join(QStringLiteral(", ")).toStdString();
}

TEST(Inicio, AmbienteLembradoEscolheAPrimeiraTela) {
    const struct {
        const char* prefs;
        const char* tela;
        const char* rotulo;
    } casos[] = {
        {R"({"ambiente": "consultorio", "consultorio": "Sala 2", "remember_last": true, "consultorios": ["Sala 1", "Sala 2"]})",
         "odontogramapage", "Ambiente: Consultório — Sala 2"},
        {R"({"ambiente": "consultorio", "remember_last": true})", "odontogramapage", "Ambiente: Consultório"},
        {R"({"ambiente": "recepcao"})", "fichapage", "Ambiente: Recepção"},
        {R"({"ambiente": "recepcao", "remember_last": false})", "ambiente_select", "Ambiente: Recepção"},
        // A hand-edited value is not entered at start-up, but the menu recognises it.
        {R"({"ambiente": " Consultorio ", "remember_last": true})", "ambiente_select", "Ambiente: Consultório"},
        {R"({"ambiente": "cozinha"})", "ambiente_select", "Ambiente: —"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.prefs);
        AppTeste t(c.prefs);
        MainApp& app = t.iniciar();
        EXPECT_EQ(app.tela_atual(), QString::fromUtf8(c.tela));
        EXPECT_EQ(t.texto(QStringLiteral("menupage"), QStringLiteral("lbl_ambiente_info")), QString::fromUtf8(c.rotulo));
    }
}

TEST(Inicio, LayoutDePaginaAusenteSoAvisa) {
    AppTeste t;
    t.base.remover(QStringLiteral("kv/agendapage.ui"));
    testing::internal::CaptureStdout();
    MainApp& app = t.iniciar();
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[KV] Aviso: agendapage.ui não encontrado em kv/"), std::string::npos) << saida;
    // The screen still exists (empty) and every other screen works.
    EXPECT_NE(app.tela(QStringLiteral("agendapage")), nullptr);
    EXPECT_EQ(app._w(QStringLiteral("agendapage"), QStringLiteral("lbl_titulo_agendapage")), nullptr);
    app.mudar_tela(QStringLiteral("agendapage"));
    EXPECT_EQ(app.tela_atual(), QStringLiteral("agendapage"));
}

TEST(Inicio, LayoutPrincipalAusenteMostraSoOErro) {
    AppTeste t;
    t.base.remover(QStringLiteral("kv/main_saas.ui"));
    testing::internal::CaptureStdout();
    MainApp& app = t.iniciar();
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[KV] Aviso: main_saas.ui não encontrado em kv/"), std::string::npos);
    EXPECT_EQ(app.sm, nullptr);
    const auto rotulos = app.raiz()->findChildren<QLabel*>();
    ASSERT_EQ(rotulos.size(), 1);
    EXPECT_EQ(rotulos.first()->text(), QStringLiteral("Erro ao carregar kv/main_saas"));
    // Nothing else breaks: lookups give null, navigation does nothing.
    EXPECT_EQ(app._w(QStringLiteral("menupage"), QStringLiteral("lbl_ambiente_info")), nullptr);
    app.mudar_tela(QStringLiteral("fichapage"));
    app.aplicar_menu_por_ambiente();
    EXPECT_EQ(app.tela_atual(), QString());
}

TEST(Inicio, TelaDeclaradaNoLayoutPrincipalNaoEDuplicada) {
    AppTeste t;
    QByteArray principal = t.base.ler(QStringLiteral("kv/main_saas.ui"));
    const QByteArray marca = "<widget class=\"ResultadoPage\" name=\"resultadopage\"/>";
    ASSERT_TRUE(principal.contains(marca));
    principal.replace(marca, marca + "<widget class=\"OrcamentoPage\" name=\"orcamentopage\"/>");
    t.base.escrever(QStringLiteral("kv/main_saas.ui"), principal);
    MainApp& app = t.iniciar();
    int n = 0;
    for (int i = 0; i < app.sm->count(); ++i) n += app.sm->widget(i)->objectName() == QLatin1String("orcamentopage");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(app.sm->widget(1)->objectName(), QStringLiteral("orcamentopage"));
}

TEST(Navegacao, TelaDesconhecidaMantemAAtual) {
    AppTeste t;
    MainApp& app = t.iniciar();
    app.mudar_tela(QStringLiteral("cadastrospage"));
    testing::internal::CaptureStdout();
    app.mudar_tela(QStringLiteral("nao_existe"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[NAV] Tela 'nao_existe' não encontrada\n");
    EXPECT_EQ(app.tela_atual(), QStringLiteral("cadastrospage"));

    EXPECT_EQ(app._w(QStringLiteral("cadastrospage"), QStringLiteral("nao_existe")), nullptr);
    EXPECT_EQ(app._w(QStringLiteral("nao_existe"), QStringLiteral("lbl_titulo_cadastrospage")), nullptr);
    EXPECT_NE(app._w(QStringLiteral("cadastrospage"), QStringLiteral("lbl_titulo_cadastrospage")), nullptr);
    EXPECT_EQ(app.caminho_recurso(QStringLiteral("icones/lixeira.png")), t.base.em(QStringLiteral("icones/lixeira.png")));
}

TEST(Navegacao, BotoesDoMenuLevamAsTelas) {
    AppTeste t(R"({"ambiente": "recepcao"})");
    MainApp& app = t.iniciar();
    const struct {
        const char* botao;
        const char* tela;
    } casos[] = {{"btn_menu_agenda", "agendapage"},
                 {"btn_menu_cadastros_rec", "cadastrospage"},
                 {"btn_menu_config_clinica", "configpage"},
                 {"btn_menu_ficha", "fichapage"}};
    for (const auto& c : casos) {
        auto* b = t.botao(QStringLiteral("menupage"), QString::fromUtf8(c.botao));
        ASSERT_NE(b, nullptr) << c.botao;
        b->click();
        EXPECT_EQ(app.tela_atual(), QString::fromUtf8(c.tela));
    }
}

TEST(PacienteAtual, OrdemDosSlots) {
    AppTeste t;
    MainApp& app = t.iniciar();
    EXPECT_EQ(app._paciente_atual(), QStringLiteral("sem_nome"));
    app.paciente_ativo = QStringLiteral("ana");
    app._cad_paciente_sel = QStringLiteral("bruno");
    EXPECT_EQ(app._paciente_atual(), QStringLiteral("bruno"));
    app._odo_paciente_atual = QStringLiteral("carla");
    EXPECT_EQ(app._paciente_atual(), QStringLiteral("carla"));
    app._odo_paciente_atual = QString();
    app._cad_paciente_sel = QLatin1String("");
    EXPECT_EQ(app._paciente_atual(), QStringLiteral("ana"));
    // The agenda's slot is not part of the rule.
    app.paciente_ativo.clear();
    app._ag_paciente_sel = QStringLiteral("davi");
    EXPECT_EQ(app._paciente_atual(), QStringLiteral("sem_nome"));
}

}  // namespace
