#include "clinica_desktop/telas.h"

#include "clinica_desktop/core/orcamentopage.h"

#include <QShowEvent>

namespace telas {

Tela::Tela(QWidget* parent) : QWidget(parent) {
    setProperty("eh_tela", true);
    setAttribute(Qt::WA_StyledBackground, true);
}

void Tela::showEvent(QShowEvent* ev) {
    QWidget::showEvent(ev);
    QWidget* foco = window() ? window()->focusWidget() : nullptr;
    if (foco && isAncestorOf(foco)) return;
    for (QWidget* filho : findChildren<QWidget*>()) {
        if (filho->property("foco_inicial").toBool() && filho->isEnabled()) {
            filho->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

comum::Layouts::FabricasTela fabricas() {
    comum::Layouts::FabricasTela f;
#define REGISTRA(Nome) f.insert(QStringLiteral(#Nome), [] { return static_cast<QWidget*>(new Nome); });
    REGISTRA(FichaPage)
    REGISTRA(OdontogramaPage)
    REGISTRA(AgendaPage)
    REGISTRA(CadastrosPage)
    REGISTRA(AmbienteSelectPage)
    REGISTRA(ConfigPage)
    REGISTRA(OrcamentoPage)
    REGISTRA(OrcApp)
    REGISTRA(MenuPage)
    REGISTRA(ResultadoPage)
    REGISTRA(PesquisaPage)
    REGISTRA(CirurgiaPage)
    REGISTRA(DiagnosticoPage)
    REGISTRA(RadiologiaPage)
    REGISTRA(PrevencaoPage)
    REGISTRA(OdontopediatriaPage)
    REGISTRA(DentisticaPage)
    REGISTRA(EndodontiaPage)
    REGISTRA(PeriodontiaPage)
    REGISTRA(ProtesedentalPage)
    REGISTRA(OrtodontiaPage)
#undef REGISTRA
    return f;
}

}  // namespace telas
