// The money format on any double (NaN, infinities, huge and tiny values): always "R$ ",
// an optional minus, digits grouped by points, a comma and two decimals.
#include "apoio_fuzz.h"
#include "comum/moeda.h"

#include <QRegularExpression>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    if (n < sizeof(double)) return 0;
    double valor;
    std::memcpy(&valor, dados, sizeof valor);
    static const QRegularExpression forma(QStringLiteral(R"(^R\$ -?\d{1,3}(\.\d{3})*,\d{2}$)"));
    const QString texto = comum::formatar_moeda(valor);
    FUZZ_CONFIRMAR(forma.match(texto).hasMatch());
    return 0;
}
