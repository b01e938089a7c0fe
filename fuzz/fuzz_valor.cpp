// The agreed value typed by the user: a valid amount is finite and not negative, and its
// money form reads back as the same amount to the cent (a half cent may go either way,
// as the binary value lies just below or above it).
#include "apoio_fuzz.h"
#include "clinica_desktop/core/valor_combinado.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QString entrada = fuzz::texto(dados, n);
    if (const auto valor = core::_parse_valor(entrada)) {
        FUZZ_CONFIRMAR(std::isfinite(*valor) && *valor >= 0);
        const QString moeda = core::formatar_moeda(QVariant(*valor));
        FUZZ_CONFIRMAR(moeda.startsWith(QStringLiteral("R$ ")));
        if (*valor < 1e12) {
            // Both sides carry the double's own error, which at tens of billions is some
            // millionths of a real: the allowance grows with the amount.
            const auto relido = core::_parse_valor(moeda);
            const double folga = 0.0100001 + 8 * std::numeric_limits<double>::epsilon() * *valor;
            FUZZ_CONFIRMAR(relido && std::fabs(*relido - std::round(*valor * 100) / 100) < folga);
        }
    }
    core::formatar_moeda(QVariant(entrada));
    return 0;
}
