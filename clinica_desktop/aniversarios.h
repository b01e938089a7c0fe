#pragma once

// The month's birthdays for the reception: which patients have their birthday in the current
// month, on which day and at what age, today's first. Pure rules, no widgets and no files.

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace aniversarios {

// What the list needs of a patient (from its record).
struct Paciente {
    QString slug;
    QString nome;        // display name
    QString nascimento;  // as typed in the form
    QString telefone;    // as typed in the form
};

struct Aniversariante {
    QString slug;
    QString nome;
    QString telefone;
    QDate nascimento;
    int dia = 0;        // the day it is celebrated this year (29/02 is 28/02 outside leap years)
    int idade = 0;      // the age completed this year
    bool hoje = false;  // the birthday is today
};

// The birth date typed as dd/mm/aaaa (one or two digits for day and month, four for the
// year, blanks around ignored) naming a real day; anything else (1990-03-05, 5/3/90, text)
// gives nothing: a date is never guessed.
std::optional<QDate> ler_nascimento(const QString& texto);

// The day of `ano` on which a birthday of `nascimento` falls (29/02 becomes 28/02 in a year
// without it).
QDate aniversario_em(const QDate& nascimento, int ano);

// The patients whose birthday falls in the month of `hoje`, born on or before `hoje` and
// completing at least one year: today's first, then by day, then by name. Patients whose
// birth date cannot be read are left out.
QVector<Aniversariante> do_mes(const QVector<Paciente>& pacientes, const QDate& hoje);

// "40 anos" / "1 ano".
QString texto_idade(int idade);

}  // namespace aniversarios
