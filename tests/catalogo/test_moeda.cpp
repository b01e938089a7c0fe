/*
 * Checks how an amount becomes Brazilian currency text: a dot between groups of three digits, a
 * comma before two decimals, and rounding decided by the exact stored double. Amounts that round
 * to zero lose their minus sign, and NaN or infinity print as zero.
 */
#include "comum/moeda.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Moeda, FormatoBrasileiroComArredondamentoDoValorExato) {
    const struct {
        double valor;
        const char* texto;
    } casos[] = {
        {0, "R$ 0,00"},
        {126.06, "R$ 126,06"},
        {1234.5, "R$ 1.234,50"},
        {1873.0 * 1.3, "R$ 2.434,90"},
        {1234567.891, "R$ 1.234.567,89"},
        {139.97 * 1.3, "R$ 181,96"},
        {100, "R$ 100,00"},
        {999.99, "R$ 999,99"},
        {1000, "R$ 1.000,00"},
        {999999.999, "R$ 1.000.000,00"},  // rounding carries into a new group
        {2.675, "R$ 2,67"},                // stored slightly below 2.675
        {0.125, "R$ 0,12"},                // an exact tie goes to the even cent
        {0.375, "R$ 0,38"},
        {1.005, "R$ 1,00"},
        {21.52, "R$ 21,52"},
        {1e15, "R$ 1.000.000.000.000.000,00"},
        {-1.4e-14, "R$ 0,00"},  // residue of an emptied cart
        {-0.004, "R$ 0,00"},
        {-1234.5, "R$ -1.234,50"},
        {std::nan(""), "R$ 0,00"},
        {std::numeric_limits<double>::infinity(), "R$ 0,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(comum::formatar_moeda(c.valor), QString::fromUtf8(c.texto));
    }
}

// The largest finite double, about 1.797e308, has 309 integer digits, so the text opens with a
// full group of three and runs past 400 characters. Checking both ends shows that nothing was cut.
TEST(Moeda, MaiorDoubleNaoEstouraOTexto) {
    const QString texto = comum::formatar_moeda(std::numeric_limits<double>::max());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("R$ 179.769.313")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral(",00")));
}

}  // namespace
