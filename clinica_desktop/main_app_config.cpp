// Clinic settings screen and logo.

#include "clinica_desktop/main_app.h"

void MainApp::_wire_config_page() {}
