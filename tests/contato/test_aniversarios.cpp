// The month's birthdays: which birth dates are read, the day and age shown, today's first,
// month ends and 29 February.

#include "clinica_desktop/aniversarios.h"

#include <gtest/gtest.h>

namespace {

using aniversarios::Paciente;

TEST(Aniversarios, SoDataDigitadaComoDdMmAaaa) {
    const struct {
        const char* texto;
        QDate esperado;  // invalid: ignored
    } casos[] = {
        {"05/03/1990", QDate(1990, 3, 5)}, {"5/3/1990", QDate(1990, 3, 5)}, {" 29/02/2000 ", QDate(2000, 2, 29)},
        {"29/02/2001", {}},                {"31/04/1990", {}},              {"1990-03-05", {}},
        {"05/03/90", {}},                  {"05.03.1990", {}},              {"5 de março de 1990", {}},
        {"", {}},                          {"00/03/1990", {}},              {"05/13/1990", {}},
    };
    for (const auto& c : casos) {
        const auto d = aniversarios::ler_nascimento(QString::fromUtf8(c.texto));
        EXPECT_EQ(d.value_or(QDate()), c.esperado) << c.texto;
    }
}

// Names of the month's list, in order, each with its day and age.
QStringList lista(const QVector<Paciente>& p, const QDate& hoje) {
    QStringList out;
    for (const auto& a : aniversarios::do_mes(p, hoje))
        out << QStringLiteral("%1 %2/%3%4").arg(a.nome).arg(a.dia).arg(a.idade).arg(a.hoje ? QStringLiteral(" hoje") : QString());
    return out;
}

TEST(Aniversarios, MesCorrenteHojePrimeiroEViradasDeMes) {
    const QVector<Paciente> p = {
        {"ana", "Ana", "31/01/1990", ""},    {"bia", "Bia", "01/02/1985", ""},   {"caio", "Caio", "15/02/2000", ""},
        {"davi", "Davi", "15/02/1970", ""},  {"eva", "Eva", "28/02/1999", ""},   {"fabio", "Fábio", "1990-02-10", ""},
        {"gil", "Gil", "10/02/2026", ""},    // born this year: no birthday yet
        {"hugo", "Hugo", "20/02/2030", ""},  // a typing error in the future
        {"ivo", "Ivo", "", ""},
    };
    // Middle of the month: today's first, then by day, then by name.
    EXPECT_EQ(lista(p, QDate(2026, 2, 15)),
              (QStringList{"Caio 15/26 hoje", "Davi 15/56 hoje", "Bia 1/41", "Eva 28/27"}));
    // Last day of January, first of February: each month its own people.
    EXPECT_EQ(lista(p, QDate(2026, 1, 31)), (QStringList{"Ana 31/36 hoje"}));
    EXPECT_EQ(lista(p, QDate(2026, 2, 1)), (QStringList{"Bia 1/41 hoje", "Caio 15/26", "Davi 15/56", "Eva 28/27"}));
    // December into January: the age follows the year of the birthday.
    EXPECT_EQ(lista({{"jo", "Jo", "02/01/2000", ""}}, QDate(2026, 12, 31)), QStringList());
    EXPECT_EQ(lista({{"jo", "Jo", "02/01/2000", ""}}, QDate(2027, 1, 1)), (QStringList{"Jo 2/27"}));
}

TEST(Aniversarios, VinteENoveDeFevereiro) {
    const QVector<Paciente> p = {{"leo", "Leo", "29/02/2000", ""}, {"eva", "Eva", "28/02/1999", ""}};
    // Outside leap years it is celebrated on the 28th, and that day it is today's.
    EXPECT_EQ(lista(p, QDate(2026, 2, 28)), (QStringList{"Eva 28/27 hoje", "Leo 28/26 hoje"}));
    EXPECT_EQ(lista(p, QDate(2026, 2, 27)), (QStringList{"Eva 28/27", "Leo 28/26"}));
    // In a leap year on its own day.
    EXPECT_EQ(lista(p, QDate(2028, 2, 28)), (QStringList{"Eva 28/29 hoje", "Leo 29/28"}));
    EXPECT_EQ(lista(p, QDate(2028, 2, 29)), (QStringList{"Leo 29/28 hoje", "Eva 28/29"}));
    EXPECT_EQ(aniversarios::aniversario_em(QDate(2000, 2, 29), 2100), QDate(2100, 2, 28));
    EXPECT_EQ(aniversarios::texto_idade(1), QStringLiteral("1 ano"));
    EXPECT_EQ(aniversarios::texto_idade(40), QStringLiteral("40 anos"));
}

}  // namespace
