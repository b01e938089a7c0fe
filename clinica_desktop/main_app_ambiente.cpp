// Working environments: entering and leaving an environment, and the menu that shows only the
// current environment's controls. The selection screen itself is telas::TelaAmbiente.

#include "clinica_desktop/app_prefs.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/ambiente/tela_ambiente.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QStackedWidget>

namespace {

// Switches the program between two working environments and makes the menu follow the choice. The
// stored preference is the shared state: escolher_recepcao and escolher_consultorio write it
// first, then the matching _entrar_ method changes the screen and aplicar_menu_por_ambiente reads
// it back to pick which id list to show and which to hide. Leaving through trocar_ambiente clears
// the preference and goes to the selection screen. The helpers below collapse and restore single
// menu controls.
const QStringList kGrupoRecepcao = {
    QStringLiteral("btn_menu_ficha"),        QStringLiteral("btn_menu_agenda"),
    QStringLiteral("btn_menu_aniversarios"),
    QStringLiteral("btn_menu_cadastros_rec"), QStringLiteral("btn_menu_config_clinica"),
    QStringLiteral("spacer_rec_1"),          QStringLiteral("spacer_rec_2"),
};
const QStringList kGrupoConsultorio = {
    QStringLiteral("btn_menu_cadastros_cons"), QStringLiteral("btn_menu_odontograma"),
    QStringLiteral("btn_menu_orcamento"),      QStringLiteral("spacer_cons_1"),
    QStringLiteral("spacer_cons_2"),
};

// The height the layout gives a control, remembered the first time it is seen so that a
// control shown again gets it back.
int altura_layout(QWidget* w) {
    // The stored value wins because after esconder the live maximum is 0, and measuring then would
    // bring the control back with no height.
    const QVariant salvo = w->property("_altura_layout");
    if (salvo.isValid()) return salvo.toInt();
    int h = w->maximumHeight();
    // A maximum of QWIDGETSIZE_MAX means no limit was set, so the minimum is used, or the size
    // hint when that is 0: no maximum, minimum 0 and hint 40 give 40.
    if (h >= QWIDGETSIZE_MAX) h = w->minimumHeight() > 0 ? w->minimumHeight() : w->sizeHint().height();
    w->setProperty("_altura_layout", h);
    return h;
}

void definir_opacidade(QWidget* w, double opacidade) {
    // The cast gives null both for no effect and for one of another type; in the second case
    // setGraphicsEffect deletes the old effect. The widget owns the new one.
    auto* efeito = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (!efeito) {
        efeito = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(efeito);
    }
    efeito->setOpacity(opacidade);
}

void mostrar(QWidget* w) {
    const int h = altura_layout(w);
    w->setEnabled(true);
    definir_opacidade(w, 1.0);
    w->setFixedHeight(h);
    w->setVisible(true);
}

void esconder(QWidget* w) {
    // Called for its side effect: the height must be remembered before setFixedHeight(0)
    // overwrites it.
    altura_layout(w);
    w->setEnabled(false);
    definir_opacidade(w, 0.0);
    w->setFixedHeight(0);
    w->setVisible(false);
}

// A string is taken bare, since dump() would wrap it in quotes; null becomes empty, and the number
// 2 becomes "2".
QString texto_json(const core::Json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return core::qs(v.get<std::string>());
    return core::qs(v.dump());
}

}  // namespace

void MainApp::aplicar_menu_por_ambiente() {
    // "Ajuda" belongs to every environment; like the other entries it keeps its layout height,
    // which the stylesheet's button rule would otherwise shrink.
    if (QWidget* ajuda = _w(QStringLiteral("menupage"), QStringLiteral("btn_menu_ajuda"))) mostrar(ajuda);
    std::pair<core::Json, core::Json> amb;
    try {
        amb = app_prefs::get_ambiente(m_base);
    } catch (const std::exception& e) {
        // With no readable preference the label and both groups stay as they were.
        comum::log_linha(QStringLiteral("[PREFS] %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    const QString ambiente = texto_json(amb.first).trimmed().toLower();
    const QString sala = texto_json(amb.second);
    const QString menu = QStringLiteral("menupage");

    if (auto* info = w<QLabel>(menu, QStringLiteral("lbl_ambiente_info"))) {
        QString texto;
        if (ambiente == QLatin1String("consultorio"))
            texto = sala.isEmpty() ? QStringLiteral("Ambiente: Consultório")
                                   : QStringLiteral("Ambiente: Consultório — %1").arg(sala);
        else if (ambiente == QLatin1String("recepcao"))
            texto = QStringLiteral("Ambiente: Recepção");
        else
            texto = QStringLiteral("Ambiente: —");
        info->setText(texto);
    }

    // Anything other than "consultorio", an empty value included, shows the reception group,
    // though the label then reads "—" unless the value is "recepcao".
    const bool consultorio = ambiente == QLatin1String("consultorio");
    const QStringList& mostrados = consultorio ? kGrupoConsultorio : kGrupoRecepcao;
    const QStringList& escondidos = consultorio ? kGrupoRecepcao : kGrupoConsultorio;
    for (const QString& id : mostrados)
        if (QWidget* c = _w(menu, id)) mostrar(c);
    for (const QString& id : escondidos)
        if (QWidget* c = _w(menu, id)) esconder(c);
}

// A preference that cannot be stored (configuration folder not creatable) is printed;
// the environment is still entered for this run.
void MainApp::escolher_recepcao() {
    try {
        app_prefs::set_ambiente(m_base, QStringLiteral("recepcao"));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[PREFS] %1").arg(QString::fromUtf8(e.what())));
    }
    _entrar_recepcao();
}

void MainApp::escolher_consultorio(const QString& sala) {
    // The default is settled before storing, so the preference, and the label built from it, carry
    // "sala 1" too.
    const QString s = sala.isEmpty() ? QStringLiteral("sala 1") : sala;
    try {
        app_prefs::set_ambiente(m_base, QStringLiteral("consultorio"), s);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[PREFS] %1").arg(QString::fromUtf8(e.what())));
    }
    _entrar_consultorio(s);
}

void MainApp::_entrar_recepcao() {
    if (sm) {
        if (QWidget* t = tela(QStringLiteral("fichapage"))) sm->setCurrentWidget(t);
    }
    aplicar_menu_por_ambiente();
}

void MainApp::_entrar_consultorio(const QString& /*sala*/) {
    if (sm) {
        // If the screen is not found the current one stays, and the menu is still updated.
        if (QWidget* t = tela(QStringLiteral("odontogramapage"))) sm->setCurrentWidget(t);
    }
    aplicar_menu_por_ambiente();
}

void MainApp::trocar_ambiente() {
    try {
        // Both writes share one try: if the first throws, the second is skipped, and the selection
        // screen opens all the same.
        app_prefs::set_remember_last(m_base, false);
        app_prefs::set_ambiente(m_base, std::nullopt, std::nullopt);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[PREFS] %1").arg(QString::fromUtf8(e.what())));
    }
    QWidget* t = tela(QStringLiteral("ambiente_select"));
    // The selection screen is added here only when tela does not find it.
    if (!t) t = adicionar_tela(QStringLiteral("AmbienteSelectPage"), QStringLiteral("ambiente_select"));
    if (t && sm) sm->setCurrentWidget(t);
    agendar(0, [this] { m_ambiente->preparar(); });
}
