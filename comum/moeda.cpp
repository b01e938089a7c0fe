#include "comum/moeda.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace comum {

QString formatar_moeda(double valor) {
    if (!std::isfinite(valor)) {
        return QStringLiteral("R$ 0,00");
    }
    // to_chars in fixed notation rounds the exact binary value to the nearest cent, ties
    // to even, independent of the locale. The largest double needs 309 integer digits.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, 2);
    std::string_view texto(buf, static_cast<size_t>(res.ptr - buf));

    bool negativo = false;
    if (!texto.empty() && texto.front() == '-') {
        negativo = true;
        texto.remove_prefix(1);
    }
    const size_t ponto = texto.find('.');
    const std::string_view inteiro = texto.substr(0, ponto);
    const std::string_view centavos = texto.substr(ponto + 1);
    if (negativo && inteiro == "0" && centavos == "00") {
        negativo = false;
    }

    QString saida = QStringLiteral("R$ ");
    if (negativo) {
        saida += QLatin1Char('-');
    }
    for (size_t i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0) {
            saida += QLatin1Char('.');
        }
        saida += QLatin1Char(inteiro[i]);
    }
    saida += QLatin1Char(',');
    saida += QLatin1String(centavos.data(), static_cast<qsizetype>(centavos.size()));
    return saida;
}

}  // namespace comum
