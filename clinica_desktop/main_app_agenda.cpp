// Agenda screen.

#include "clinica_desktop/main_app.h"

void MainApp::_ag_setup() {}
