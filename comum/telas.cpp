/*
 * Gives screens their common set-up and first focus, and registers the shared ones by class name.
 * The constructor sets the marker at which the "#id" lookup stops climbing; Layouts::criar_tela
 * later calls the registered factories to make each empty screen before its layout is applied.
 */
#include "comum/telas.h"

#include <QShowEvent>

namespace comum::telas {

Tela::Tela(QWidget* parent) : QWidget(parent) {
    setProperty("eh_tela", true);
    setAttribute(Qt::WA_StyledBackground, true);
}

void Tela::showEvent(QShowEvent* ev) {
    QWidget::showEvent(ev);
    QWidget* foco = window() ? window()->focusWidget() : nullptr;
    if (foco && isAncestorOf(foco)) return;
    for (QWidget* filho : findChildren<QWidget*>()) {
        // The first enabled match in findChildren order wins; with no match the focus stays where
        // it was.
        if (filho->property("foco_inicial").toBool() && filho->isEnabled()) {
            filho->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The key must equal the root class written in the .ui file.
void registrar_comuns(Layouts::FabricasTela& f) {
    COMUM_REGISTRA_TELA(f, MenuPage);
    COMUM_REGISTRA_TELA(f, ResultadoPage);
    COMUM_REGISTRA_TELA(f, PesquisaPage);
    COMUM_REGISTRA_TELA(f, DiagnosticoPage);
    COMUM_REGISTRA_TELA(f, RadiologiaPage);
    COMUM_REGISTRA_TELA(f, PrevencaoPage);
    COMUM_REGISTRA_TELA(f, OdontopediatriaPage);
    COMUM_REGISTRA_TELA(f, DentisticaPage);
    COMUM_REGISTRA_TELA(f, EndodontiaPage);
    COMUM_REGISTRA_TELA(f, PeriodontiaPage);
    COMUM_REGISTRA_TELA(f, ProtesedentalPage);
    COMUM_REGISTRA_TELA(f, CirurgiaPage);
    COMUM_REGISTRA_TELA(f, OrtodontiaPage);
}

}  // namespace comum::telas

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_telas.cpp"
