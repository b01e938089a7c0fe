// Treatment-history report and its send/print popup.

#include "clinica_desktop/main_app.h"
