// Patient registry screen.

#include "clinica_desktop/main_app.h"

void MainApp::_apply_cadastros_footer() {}
