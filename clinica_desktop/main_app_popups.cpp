// The three message popups every feature uses (dialogos/mensagem): they open and return at
// once; a click outside closes them, and "OK" closes the alert.

#include "clinica_desktop/main_app.h"

#include "clinica_desktop/dialogos/mensagem.h"

QWidget* MainApp::_alert(const QString& titulo, const QString& msg) { return dialogos::alerta(m_janela, titulo, msg); }

QWidget* MainApp::_popup_erro(const QString& titulo, const QString& mensagem) {
    return dialogos::popup_erro(m_janela, titulo, mensagem);
}

QWidget* MainApp::_popup_info(const QString& titulo, const QString& mensagem) {
    return dialogos::popup_info(m_janela, titulo, mensagem);
}
