// "Ajuda" in the side menu opens the user manual's index with the system's opener, in either
// environment; a missing manual or an opener that fails is told instead of passing in silence.
#include "apoio_shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>

namespace {

QStringList textos_do_popup() {
    QStringList textos;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->objectName() != QLatin1String("popup_mensagem")) continue;
        for (QLabel* l : w->findChildren<QLabel*>()) textos << l->text();
        w->close();
    }
    return textos;
}

TEST(Ajuda, AbreOIndiceDoManualComOAbridorDoSistema) {
    const struct {
        const char* prefs;
        bool com_manual;
        int saida_abridor;
        const char* mensagem;  // empty: no popup
    } casos[] = {
        {R"({"ambiente": "recepcao", "remember_last": true})", true, 0, ""},
        {R"({"ambiente": "consultorio", "consultorio": "Sala 1", "remember_last": true})", true, 0, ""},
        {R"({"ambiente": "recepcao", "remember_last": true})", false, 0,
         "O manual do usuário não foi encontrado nesta instalação."},
        {R"({"ambiente": "recepcao", "remember_last": true})", true, 3,
         "Não foi possível abrir o manual do usuário (manual/index.html, na pasta do programa)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.prefs) + (c.com_manual ? " com manual" : " sem manual") + " saída " +
                     std::to_string(c.saida_abridor));
        AppTeste t(c.prefs);
        if (c.com_manual) t.base.escrever(QStringLiteral("manual/index.html"), "<html></html>");
        // Instead of the system's opener: the fixture's stand-in, which notes what it is asked
        // to open and ends as the system's would.
        t.abridor.definir_codigo(c.saida_abridor);
        MainApp& app = t.iniciar();
        QSignalSpy fim(&app, &MainApp::abridor_terminou);

        QAbstractButton* ajuda = t.botao(QStringLiteral("menupage"), QStringLiteral("btn_menu_ajuda"));
        ASSERT_NE(ajuda, nullptr);
        EXPECT_TRUE(ajuda->isVisible());
        EXPECT_EQ(ajuda->text(), QStringLiteral("Ajuda"));
        EXPECT_EQ(ajuda->property("class").toString(), QStringLiteral("menu"));
        EXPECT_EQ(ajuda->height(), 48);
        ajuda->click();
        // The opener's end is waited for: the window itself never waits for it.
        if (c.com_manual) {
            ASSERT_TRUE(apoio::esperar_sinais(fim));
        }

        const QStringList abertos = t.abridor.abertos();
        if (c.com_manual)
            EXPECT_EQ(abertos, QStringList{QDir(t.base.caminho()).filePath(QStringLiteral("manual/index.html"))});
        else
            EXPECT_TRUE(abertos.isEmpty());
        const QStringList popup = textos_do_popup();
        if (*c.mensagem)
            EXPECT_TRUE(popup.contains(QString::fromUtf8(c.mensagem))) << popup.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(popup.isEmpty()) << popup.join(QLatin1Char('|')).toStdString();
    }
}

}  // namespace
