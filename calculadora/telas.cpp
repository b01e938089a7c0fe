#include "calculadora/telas.h"

namespace calculadora::telas {

Tela::Tela(QWidget* parent) : QWidget(parent) {
    setProperty("eh_tela", true);
    setAttribute(Qt::WA_StyledBackground, true);
}

comum::Layouts::FabricasTela fabricas() {
    comum::Layouts::FabricasTela f;
#define REGISTRA(Nome) f.insert(QStringLiteral(#Nome), [] { return static_cast<QWidget*>(new Nome); });
    REGISTRA(InicialPage)
    REGISTRA(MenuPage)
    REGISTRA(DiagnosticoPage)
    REGISTRA(RadiologiaPage)
    REGISTRA(PrevencaoPage)
    REGISTRA(OdontopediatriaPage)
    REGISTRA(DentisticaPage)
    REGISTRA(EndodontiaPage)
    REGISTRA(PeriodontiaPage)
    REGISTRA(ProtesedentalPage)
    REGISTRA(CirurgiaPage)
    REGISTRA(OrtodontiaPage)
    REGISTRA(ResultadoPage)
    REGISTRA(PesquisaPage)
    REGISTRA(AberturaPage)
#undef REGISTRA
    return f;
}

}  // namespace calculadora::telas
