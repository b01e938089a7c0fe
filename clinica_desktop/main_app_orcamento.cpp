// Budget mode: the calculator process beside the window, and the agreed value.

#include "clinica_desktop/main_app.h"

void MainApp::_atualizar_posicao_exe() {}

void MainApp::on_stop() {}
