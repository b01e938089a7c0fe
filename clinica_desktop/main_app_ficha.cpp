// Patient form screen.

#include "clinica_desktop/main_app.h"
