#include "comum/inicio.h"

#ifdef CLINICA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace comum {

std::future<void> preparar_fontes() {
#ifdef CLINICA_FONTCONFIG
    // fontconfig's initialisation is thread-safe: when Qt asks for it meanwhile, one of the two
    // loaded configurations is kept and the other dropped.
    return std::async(std::launch::async, [] { FcInit(); });
#else
    return {};
#endif
}

}  // namespace comum
