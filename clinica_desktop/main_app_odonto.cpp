// Odontogram screen: chart, tooth markers and annotations.

#include "clinica_desktop/main_app.h"

void MainApp::_setup_odontograma() {}
