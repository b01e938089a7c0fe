// The patient form's slots: the screen itself is telas::TelaFicha.

#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/ficha/tela_ficha.h"

// Asks storage again on each call and keeps no copy of the name here.
QString MainApp::_get_display_patient_name(const QString& paciente_slug) const {
    return storage::nome_exibicao_paciente(base(), paciente_slug);
}

// These three slots use m_ficha without checking it, so it must be set before any of them can run.
void MainApp::abrir_ficha_paciente(const QString& origem) { m_ficha->abrir(origem); }
void MainApp::ficha_salvar() { m_ficha->salvar(); }
void MainApp::limpar_form_ficha() { m_ficha->limpar(); }
