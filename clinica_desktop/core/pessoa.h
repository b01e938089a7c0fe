#pragma once

// Facts about a person that several screens need: whether a CPF's check digits are right,
// the age from the birth date as the form holds it, whether the patient is a minor, and the
// patient's guardian (responsável) as the record keeps it. Pure rules, no files, no widgets.

#include "clinica_desktop/core/json_io.h"

#include <QDate>
#include <QString>
#include <optional>

namespace pessoa {

// The digits of a typed CPF ("123.456.789-09" -> "12345678909").
QString cpf_digitos(const QString& cpf);

// What a typed CPF is.
enum class EstadoCpf {
    vazio,      // nothing typed
    valido,     // 11 digits with the right check digits
    invalido,   // 11 digits, wrong check digits, or all digits equal (000.000.000-00)
    incompleto, // digits, but not 11 of them, or letters among them
};
EstadoCpf avaliar_cpf(const QString& cpf);

// "123.456.789-09" for 11 digits; the text as it was otherwise.
QString cpf_formatado(const QString& cpf);

// The age completed on `hoje` of someone born on `nascimento` (typed as dd/mm/aaaa); nothing
// when the date cannot be read or lies after `hoje`.
std::optional<int> idade_anos(const QString& nascimento, const QDate& hoje);

// Under 18 on `hoje`. A birth date that cannot be read is not taken as a minor.
bool menor_de_idade(const QString& nascimento, const QDate& hoje);

// The patient's guardian, kept in ficha.json as the object "responsavel" with the keys
// "nome", "cpf", "telefone" and "relacao" (mãe, pai, avó, tutor...).
struct Responsavel {
    QString nome, cpf, telefone, relacao;
    bool vazio() const { return nome.isEmpty() && cpf.isEmpty() && telefone.isEmpty() && relacao.isEmpty(); }
};
// The guardian of a record (each text trimmed; empty when the key is missing or not an object).
Responsavel responsavel_de(const core::Json& ficha);
// The object stored for a guardian, keys in their order.
core::Json responsavel_json(const Responsavel& r);

// Whom messages and documents of this patient go to: the guardian when the patient is a
// minor (or has a guardian and no telephone of their own) and the guardian has a name.
bool fala_com_responsavel(const core::Json& ficha, const QDate& hoje);

}  // namespace pessoa
