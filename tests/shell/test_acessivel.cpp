// What a screen reader gets from the clinic program's screens: labels the program rewrites
// are read with their text of the moment, not a name fixed in the layout, and the arch
// buttons work through the actions assistive technology offers, not only the mouse.
#include "acessivel.h"
#include "apoio_shell.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

const char* kPrefsConsultorio = R"({"ambiente": "consultorio", "consultorio": "Sala 1", "remember_last": true})";

}  // namespace

TEST(Acessivel, RotulosQueMudamSaoLidosComOTextoAtual) {
    AppTeste t(kPrefsConsultorio);
    t.base.escrever(QStringLiteral("dados_local/pacientes/maria_souza/ficha.json"), R"({"nome": "Maria Souza"})");
    MainApp& app = t.iniciar();
    const struct {
        const char* tela;
        const char* id;
        std::function<void()> mudar;
        const char* texto;
    } casos[] = {
        {"odontogramapage", "lbl_mode_title", [&] { app.set_mapa(QStringLiteral("infantil")); }, "Arcada Infantil"},
        {"odontogramapage", "odo_paciente_atual", [&] { app.odonto_buscar_paciente(QStringLiteral("souza")); },
         "Paciente atual: Maria Souza"},
        {"agendapage", "ag_lbl_hora",
         [&] {
             app.w<QLineEdit>(QStringLiteral("agendapage"), QStringLiteral("ag_inp_hh"))->setText(QStringLiteral("9"));
             app.w<QLineEdit>(QStringLiteral("agendapage"), QStringLiteral("ag_inp_mm"))->setText(QStringLiteral("30"));
         },
         "09:30"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        auto* rotulo = app.w<QLabel>(QString::fromLatin1(c.tela), QString::fromLatin1(c.id));
        ASSERT_TRUE(rotulo);
        c.mudar();
        EXPECT_EQ(rotulo->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(apoio::nome_acessivel(rotulo), QString::fromUtf8(c.texto));
    }
}

// The arch buttons are toggle buttons to assistive technology. They switch the arch by the
// toggle action they offer and by the press action (which some platforms invoke by name)
// alike; the button of the arch already shown stays on.
TEST(Acessivel, BotoesDaArcadaPelasAcoesDaTecnologiaAssistiva) {
    AppTeste t(kPrefsConsultorio);
    MainApp& app = t.iniciar();
    const QString tela = QStringLiteral("odontogramapage");
    auto* adulto = app.w<QPushButton>(tela, QStringLiteral("btn_odo_adulto"));
    auto* infantil = app.w<QPushButton>(tela, QStringLiteral("btn_odo_infantil"));
    ASSERT_TRUE(adulto && infantil);
    EXPECT_EQ(apoio::nome_acessivel(adulto), QStringLiteral("Adulta"));
    EXPECT_EQ(apoio::nome_acessivel(infantil), QStringLiteral("Infantil"));

    const struct {
        QPushButton* botao;
        QString acao;
        const char* modo;
    } passos[] = {
        {infantil, QAccessibleActionInterface::pressAction(), "infantil"},
        {adulto, QAccessibleActionInterface::pressAction(), "adulto"},
        {infantil, QAccessibleActionInterface::toggleAction(), "infantil"},
        {infantil, QAccessibleActionInterface::toggleAction(), "infantil"},  // already shown: stays
        {adulto, QAccessibleActionInterface::toggleAction(), "adulto"},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.acao.toStdString() + " " + p.modo);
        QAccessibleActionInterface* acoes = QAccessible::queryAccessibleInterface(p.botao)->actionInterface();
        ASSERT_TRUE(acoes);
        EXPECT_TRUE(acoes->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        acoes->doAction(p.acao);
        apoio::esperar(300);  // a press is an animated click: it lands after 0.1 s
        EXPECT_EQ(app.mapa_modo, QString::fromLatin1(p.modo));
        const bool eh_infantil = app.mapa_modo == QLatin1String("infantil");
        EXPECT_EQ(t.texto(tela, QStringLiteral("lbl_mode_title")),
                  eh_infantil ? QStringLiteral("Arcada Infantil") : QStringLiteral("Arcada Adulta"));
        EXPECT_EQ(infantil->isChecked(), eh_infantil);
        EXPECT_EQ(adulto->isChecked(), !eh_infantil);
    }
}
