/*
 * Checks how choosing reception or consulting room drives the app: which menu buttons are shown,
 * which screen opens, what the menu label says and what the preferences keep. Each test makes its
 * own AppTeste, puts any files in place, then calls iniciar() for the app it clicks through. After
 * a choice both groups go through conferir_grupo, so a button left over from the other group fails
 * too.
 */
#include "apoio_shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>

namespace {

const QStringList kRecepcao = {QStringLiteral("btn_menu_ficha"), QStringLiteral("btn_menu_agenda"), QStringLiteral("btn_menu_aniversarios"),
                               QStringLiteral("btn_menu_cadastros_rec"), QStringLiteral("btn_menu_config_clinica")};
const QStringList kConsultorio = {QStringLiteral("btn_menu_cadastros_cons"), QStringLiteral("btn_menu_odontograma"),
                                  QStringLiteral("btn_menu_orcamento")};

// A shown control: enabled, opaque, with its layout height; a hidden one takes no room.
void conferir_grupo(MainApp& app, const QStringList& ids, bool mostrado) {
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        QWidget* w = app._w(QStringLiteral("menupage"), id);
        // A failed ASSERT leaves only this helper: the remaining ids go unchecked, and the calling
        // test carries on with the failure recorded.
        ASSERT_NE(w, nullptr);
        auto* efeito = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        ASSERT_NE(efeito, nullptr);
        EXPECT_EQ(w->isEnabled(), mostrado);
        EXPECT_EQ(efeito->opacity(), mostrado ? 1.0 : 0.0);
        EXPECT_EQ(w->minimumHeight(), w->maximumHeight()) << "the height is fixed";
        EXPECT_EQ(w->height(), mostrado ? 48 : 0);
        // isVisible() is true only when the parents are shown too, so a shown group also needs the
        // menu and its window shown.
        EXPECT_EQ(w->isVisible(), mostrado);
    }
}

TEST(Ambiente, PrimeiroInicioMostraOMenuDaRecepcao) {
    AppTeste t;
    MainApp& app = t.iniciar();
    conferir_grupo(app, kRecepcao, true);
    conferir_grupo(app, kConsultorio, false);
    EXPECT_EQ(t.texto(QStringLiteral("menupage"), QStringLiteral("lbl_ambiente_info")), QStringLiteral("Ambiente: —"));

    auto* sala = app.w<QComboBox>(QStringLiteral("ambiente_select"), QStringLiteral("spn_sala"));
    ASSERT_NE(sala, nullptr);
    EXPECT_EQ(sala->count(), 1);
    EXPECT_EQ(sala->currentText(), QStringLiteral("Sala 1"));
    EXPECT_TRUE(app.w<QCheckBox>(QStringLiteral("ambiente_select"), QStringLiteral("chk_lembrar"))->isChecked());
}

TEST(Ambiente, EscolherConsultorioTrocarEVoltarARecepcao) {
    // The room list comes from the preferences: two names give two entries, where the start
    // without preferences offers just Sala 1.
    AppTeste t(R"({"consultorios": ["Sala 1", "Sala Azul"]})");
    MainApp& app = t.iniciar();
    auto* sala = app.w<QComboBox>(QStringLiteral("ambiente_select"), QStringLiteral("spn_sala"));
    ASSERT_EQ(sala->count(), 2);
    // The room is selected before the button is pressed, since the click enters the environment
    // and saves the room.
    sala->setCurrentText(QStringLiteral("Sala Azul"));
    t.botao(QStringLiteral("ambiente_select"), QStringLiteral("btn_consultorio"))->click();

    EXPECT_EQ(app.tela_atual(), QStringLiteral("odontogramapage"));
    EXPECT_EQ(t.texto(QStringLiteral("menupage"), QStringLiteral("lbl_ambiente_info")),
              QStringLiteral("Ambiente: Consultório — Sala Azul"));
    conferir_grupo(app, kConsultorio, true);
    conferir_grupo(app, kRecepcao, false);
    // The raw text is searched, so the match depends on the single space after the colon.
    EXPECT_TRUE(QString::fromUtf8(t.prefs()).contains(QStringLiteral("\"consultorio\": \"Sala Azul\"")));

    // Leaving the environment forgets it and turns remembering off; the menu stays.
    t.botao(QStringLiteral("menupage"), QStringLiteral("btn_trocar_ambiente"))->click();
    apoio::esperar(20);
    EXPECT_EQ(app.tela_atual(), QStringLiteral("ambiente_select"));
    EXPECT_TRUE(QString::fromUtf8(t.prefs()).contains(QStringLiteral("\"remember_last\": false")));
    EXPECT_TRUE(QString::fromUtf8(t.prefs()).contains(QStringLiteral("\"ambiente\": null")));
    conferir_grupo(app, kConsultorio, true);
    EXPECT_FALSE(app.w<QCheckBox>(QStringLiteral("ambiente_select"), QStringLiteral("chk_lembrar"))->isChecked());

    t.botao(QStringLiteral("ambiente_select"), QStringLiteral("btn_recepcao"))->click();
    EXPECT_EQ(app.tela_atual(), QStringLiteral("fichapage"));
    conferir_grupo(app, kRecepcao, true);
    conferir_grupo(app, kConsultorio, false);
    EXPECT_EQ(t.texto(QStringLiteral("menupage"), QStringLiteral("lbl_ambiente_info")), QStringLiteral("Ambiente: Recepção"));
}

TEST(Ambiente, ControlesLigadosUmaSoVezMesmoComVariasPreparacoes) {
    AppTeste t;
    MainApp& app = t.iniciar();
    // If a return to the selection screen connected the checkbox again, the one click below would
    // print its line more than once and the exact comparison would fail.
    app.trocar_ambiente();
    apoio::esperar(10);
    app.trocar_ambiente();
    apoio::esperar(10);
    auto* chk = app.w<QCheckBox>(QStringLiteral("ambiente_select"), QStringLiteral("chk_lembrar"));
    ASSERT_NE(chk, nullptr);
    EXPECT_FALSE(chk->isChecked());

    // Capture starts after the switches, so nothing they print enters the comparison. They left
    // the box off, so one click reports True.
    testing::internal::CaptureStdout();
    chk->click();
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_EQ(saida, "[PREFS] lembrar ambiente = True\n");
    EXPECT_TRUE(QString::fromUtf8(t.prefs()).contains(QStringLiteral("\"remember_last\": true")));

    t.botao(QStringLiteral("ambiente_select"), QStringLiteral("btn_recepcao"))->click();
    EXPECT_EQ(app.tela_atual(), QStringLiteral("fichapage"));
}

TEST(Ambiente, PastaDeConfiguracaoImpossivelNaoImpedeOUso) {
    AppTeste t;
    // A plain file takes the folder's name before the start, so the folder cannot be created. The
    // app must still start and let a room be entered.
    t.base.escrever(QStringLiteral("dados_local/config"), "um arquivo no lugar da pasta");
    MainApp& app = t.iniciar();
    EXPECT_EQ(app.tela_atual(), QStringLiteral("ambiente_select"));
    t.botao(QStringLiteral("ambiente_select"), QStringLiteral("btn_consultorio"))->click();
    EXPECT_EQ(app.tela_atual(), QStringLiteral("odontogramapage"));
}

}  // namespace
