/*
 * Converts the agreed value between typed text, a number and the patient's record. _parse_valor
 * cleans the text and yields a number or nothing, and leituras_ambiguas applies it to a text whose
 * lone point can be read two ways. gravar_orcamento stores the number it is given without checking
 * it, so validation belongs before that call.
 */
#include "clinica_desktop/core/valor_combinado.h"

#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "comum/moeda.h"

#include <QRegularExpression>
#include <cmath>

namespace core {

// Text is read with a point as the decimal separator: "1234.5" is formatted as that amount, while
// "1234,5" counts as unreadable and gives zero.
QString formatar_moeda(const QVariant& valor) {
    bool ok = false;
    double v = 0.0;
    if (valor.typeId() == QMetaType::QString) {
        v = valor.toString().trimmed().toDouble(&ok);
    } else if (valor.canConvert<double>()) {
        v = valor.toDouble(&ok);
    }
    if (!ok || !std::isfinite(v)) return comum::formatar_moeda(0.0);
    return comum::formatar_moeda(v);
}

std::optional<double> _parse_valor(const QString& texto) {
    QString s = texto.trimmed();
    if (s.isEmpty()) return std::nullopt;
    s.remove(QStringLiteral("R$"));
    s.remove(QStringLiteral("r$"));
    s = s.trimmed();
    QString sem_espacos;
    for (const QChar c : s) {
        if (!c.isSpace()) sem_espacos.append(c);
    }
    s = sem_espacos;
    if (s.contains(QLatin1Char(',')) && s.contains(QLatin1Char('.'))) {
        // Brazilian writing: the points group thousands, the comma separates the decimals.
        s.remove(QLatin1Char('.'));
    }
    // "R$ 1.234,56" becomes "1234.56" here; "1.234.567", having no comma, keeps both points and is
    // refused below.
    s.replace(QLatin1Char(','), QLatin1Char('.'));

    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!numero.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
    return v + 0.0;  // "-0" is zero, not minus zero
}

std::optional<LeiturasAmbiguas> leituras_ambiguas(const QString& texto) {
    QString s = texto.trimmed();
    s.remove(QStringLiteral("R$"));
    s.remove(QStringLiteral("r$"));
    QString sem_espacos;
    for (const QChar c : s) {
        if (!c.isSpace()) sem_espacos.append(c);
    }
    static const QRegularExpression forma(QStringLiteral(R"(^[1-9][0-9]{0,2}\.[0-9]{3}$)"));
    if (!forma.match(sem_espacos).hasMatch()) return std::nullopt;
    const auto decimal = _parse_valor(texto);
    if (!decimal) return std::nullopt;
    QString milhar = sem_espacos;
    milhar.remove(QLatin1Char('.'));
    // "R$ 12.300" gives 12300 and 12.3.
    return LeiturasAmbiguas{milhar.toDouble(), *decimal};
}

// The `orcamento` object is replaced whole, so any other key inside the old one is dropped.
void gravar_orcamento(const QString& base, const QString& paciente_slug, double valor) {
    const QString agora = storage::_iso_now();
    storage::alterar_ficha_paciente(base, paciente_slug, storage::SeAusente::recusar, [&](Json& ficha) {
        Json orcamento = Json::object();
        orcamento["valor_final"] = valor;
        orcamento["salvo_em"] = u8(agora);
        ficha["orcamento"] = orcamento;
    });
}

}  // namespace core
