#include "clinica_desktop/telas.h"

namespace telas {

Tela::Tela(QWidget* parent) : QWidget(parent) {
    setProperty("eh_tela", true);
    setAttribute(Qt::WA_StyledBackground, true);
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
