#pragma once

// Brazilian telephone numbers as the patient form and the clinic settings store them (free
// text: "(11) 98765-4321", "11987654321", "+55 11 98765-4321", "987654321", "0xx11 3333-4444")
// read into the international form WhatsApp links use: 55, the area code (DDD) and the
// number, digits only (5511987654321).
//
// Only what can be a Brazilian landline (8 digits, the first from 2 to 5) or mobile (9 digits,
// the first a 9) with an existing DDD is accepted. Anything else is refused with the reason,
// in words for the receptionist: a wrong number is never "fixed" by guessing a digit.

#include <QString>

namespace telefone_br {

enum class Tipo { Nenhum, Fixo, Celular };

struct Numero {
    QString internacional;  // "5511987654321"; empty when refused
    Tipo tipo = Tipo::Nenhum;
    QString motivo;         // why it was refused (a sentence); empty when accepted
    bool ok() const { return !internacional.isEmpty(); }
};

// Whether `ddd` (two digits) is an area code in use in Brazil.
bool ddd_valido(int ddd);

// Reads `texto`. A number without area code (8 or 9 digits) takes `ddd_padrao` (two digits,
// usually the clinic's own, see ddd_da_clinica); without one it is refused.
Numero ler(const QString& texto, const QString& ddd_padrao = {});

// The area code of the clinic's own telephone (as typed in the settings), or empty text when
// that telephone has none (empty, without DDD, not a Brazilian number).
QString ddd_da_clinica(const QString& telefone_clinica);

// "+55 (11) 98765-4321" for a number read by `ler`; empty for a refused one.
QString formatar(const Numero& n);

}  // namespace telefone_br
