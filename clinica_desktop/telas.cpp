#include "clinica_desktop/telas.h"

#include "clinica_desktop/core/orcamentopage.h"

namespace telas {

comum::Layouts::FabricasTela fabricas() {
    comum::Layouts::FabricasTela f;
    COMUM_REGISTRA_TELA(f, FichaPage);
    COMUM_REGISTRA_TELA(f, OdontogramaPage);
    COMUM_REGISTRA_TELA(f, AgendaPage);
    COMUM_REGISTRA_TELA(f, CadastrosPage);
    COMUM_REGISTRA_TELA(f, AmbienteSelectPage);
    COMUM_REGISTRA_TELA(f, ConfigPage);
    COMUM_REGISTRA_TELA(f, AniversariosPage);
    COMUM_REGISTRA_TELA(f, OrcamentoPage);
    COMUM_REGISTRA_TELA(f, OrcApp);
    comum::telas::registrar_comuns(f);
    return f;
}

}  // namespace telas

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_telas.cpp"
