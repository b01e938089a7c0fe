// The agenda's slots: the screen itself is telas::TelaAgenda. The patients' and appointments'
// summary (the clinic's data keeps it) is brought up to date here, with a busy pointer.

#include "clinica_desktop/agenda.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"

#include <QApplication>

indice_agenda::Indice& MainApp::_ag_indice_atualizado(bool* mudou) {
    bool cursor = false;
    indice_agenda::Indice& indice = m_dados->pacientes_e_consultas(
        [&cursor](int n) {
            // Many records to read (the first use with thousands of patients): a busy cursor.
            if (n > 200 && qApp) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                cursor = true;
            }
        },
        mudou);
    if (cursor) QApplication::restoreOverrideCursor();
    _ag_indice = &indice;
    return indice;
}

void MainApp::ag_mudar_mes(int delta) { m_agenda->mudar_mes(delta); }
void MainApp::ag_click_dia(int dia) { m_agenda->clicar_dia(dia); }
void MainApp::ag_limit_len(QWidget* widget, int n) { m_agenda->limitar_digitos(widget, n); }
void MainApp::ag_on_time_focus(QWidget* widget, bool focus) { m_agenda->ao_focar_hora(widget, focus); }
QString MainApp::_parse_hora_flex(const QString& s) { return agenda::parse_hora_flex(s).value_or(QString()); }
void MainApp::ag_buscar_paciente(const QString& termo) { m_agenda->buscar_paciente(termo); }
void MainApp::_ag_select_paciente(const QString& slug) { m_agenda->escolher_paciente(slug); }
void MainApp::ag_limpar_selecao() { m_agenda->limpar_selecao(); }
void MainApp::ag_mostrar_agenda() { m_agenda->mostrar_agenda(); }
void MainApp::ag_salvar_agendamento(const QString& data_str, const QString& hora_str, const QString& obs) {
    m_agenda->salvar_agendamento(data_str, hora_str, obs);
}
void MainApp::ag_remarcar_selecionado() { m_agenda->remarcar_selecionado(); }
void MainApp::ag_cancelar_selecionado() { m_agenda->cancelar_selecionado(); }
void MainApp::ag_confirmar_whatsapp() { m_agenda->confirmar_whatsapp(); }
void MainApp::ag_alternar_confirmado() { m_agenda->alternar_confirmado(); }
