#include "calculadora/telas.h"

namespace calculadora::telas {

comum::Layouts::FabricasTela fabricas() {
    comum::Layouts::FabricasTela f;
    COMUM_REGISTRA_TELA(f, InicialPage);
    COMUM_REGISTRA_TELA(f, AberturaPage);
    comum::telas::registrar_comuns(f);
    return f;
}

}  // namespace calculadora::telas
