#pragma once

// The agreed treatment value: read from what the user typed, shown in the Brazilian money
// format, and stored in the patient's record. No widgets: the budget screen and the popup
// that asks for the value both use it.

#include "clinica_desktop/core/json_io.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace core {

// The Brazilian money format ("R$ 1.234,56"); anything that cannot be read as a number
// gives "R$ 0,00".
QString formatar_moeda(const QVariant& valor);

// The amount typed for the agreed value, or nothing when the text is not a valid
// non-negative amount. "R$" and white space are ignored; with both "," and "." the points
// group thousands and the comma is the decimal separator, otherwise either one is.
std::optional<double> _parse_valor(const QString& texto);

// A value written with a lone point followed by exactly three digits ("1.500", "R$ 12.300"):
// the point may group thousands (R$ 1.500,00) or separate decimals (R$ 1,50), and the user
// is asked which was meant. The two readings; nothing for a text not written that way (a
// comma, several points, other than three digits after the point, a leading zero).
struct LeiturasAmbiguas {
    double milhar;   // the point groups thousands: 1500
    double decimal;  // the point separates decimals: 1.5
};
std::optional<LeiturasAmbiguas> leituras_ambiguas(const QString& texto);

// Stores `valor` as the patient's agreed value: the record's `orcamento` becomes
// {valor_final, salvo_em: now}, in its place (at the end when new), every other key kept.
// Raises storage::FichaAusente when the patient has no record (nothing is created),
// storage::FichaIlegivel when the record is not a readable object, core::ErroArquivo when
// the write fails; the file is unchanged in all these cases.
void gravar_orcamento(const QString& base, const QString& paciente_slug, double valor);

}  // namespace core
