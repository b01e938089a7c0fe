// Telephone numbers as the patient form stores them, read into the international form, and
// the reasons given for what cannot be a Brazilian number.

#include "clinica_desktop/core/telefone_br.h"

#include <gtest/gtest.h>

namespace {

using telefone_br::Tipo;

// A row is either accepted or refused: the loop looks at esperado first and reads no_motivo only
// when esperado is empty, so a reason written beside an expected number would go unchecked.
struct Caso {
    const char* texto;
    const char* ddd_clinica;  // the clinic's default area code
    const char* esperado;     // international form; empty: refused
    const char* no_motivo;    // a piece of the reason when refused
};

TEST(Telefone, FormasComunsEPegadinhas) {
    // Accepted rows differ in punctuation, prefixes and area code, but come down to 55, two digits
    // of DDD and the subscriber number. For example "0 21 11 98765-4321" loses the 0 and the 21
    // and gives 55 + 11 + 987654321.
    const Caso casos[] = {
        // the forms people type
        {"(11) 98765-4321", "", "5511987654321", ""},
        {"11987654321", "", "5511987654321", ""},
        {"+55 11 98765-4321", "", "5511987654321", ""},
        {"+55 (11) 98765.4321", "", "5511987654321", ""},
        {"55 11 98765 4321", "", "5511987654321", ""},
        {"  11 9 8765-4321  ", "", "5511987654321", ""},
        {"(21) 3333-4444", "", "552133334444", ""},
        {"011 98765-4321", "", "5511987654321", ""},
        {"0 21 11 98765-4321", "", "5511987654321", ""},  // carrier code after the trunk 0
        {"0xx11 3333-4444", "", "551133334444", ""},
        {"(55) 99876-5432", "", "5555998765432", ""},  // DDD 55 (RS) is not the country code
        // without area code: the clinic's
        {"987654321", "31", "5531987654321", ""},
        {"98765-4321", "31", "5531987654321", ""},
        {"3333-4444", "47", "554733334444", ""},
        {"987654321", "", "", "não tem DDD"},
        {"987654321", "20", "", "não tem DDD"},
        // refused, never guessed
        {"", "11", "", "Não há telefone"},
        {"   ", "11", "", "Não há telefone"},
        {"(11) 8765-4321", "", "", "sem o 9"},      // old mobile without the 9
        {"(11) 88765-4321", "", "", "não começa com 9"},
        {"(10) 98765-4321", "", "", "DDD 10"},
        {"(20) 3333-4444", "", "", "DDD 20"},
        {"(11) 1333-4444", "", "", "não é um número"},
        {"12345", "11", "", "dígitos de menos"},
        {"119876543210", "", "", "dígitos demais"},
        {"+1 415 555 1234", "", "", "outro país"},
        {"+55 98765-4321", "", "", "de menos depois do +55"},
        {"0800 123 4567", "", "", "serviço"},
        {"00 1 415 555 1234", "", "", "internacional"},
        {"(11) 98765-4321 ramal 2", "", "", "letras"},
        {"11 3333-4444 / 11 98765-4321", "", "", "letras ou sinais"},
        {"não tem", "", "", "letras"},
        {"11 98765-432１", "", "", "letras"},  // a full-width digit
        {"+", "", "", "não tem números"},
        {"++5511987654321", "", "", "letras"},
    };
    for (const Caso& c : casos) {
        // A failed EXPECT lets the loop go on, so the trace is what tells which typed text a
        // failure belongs to.
        SCOPED_TRACE(c.texto);
        const auto n = telefone_br::ler(QString::fromUtf8(c.texto), QString::fromUtf8(c.ddd_clinica));
        // Refused rows are compared too: their internacional must be empty, so that no half-read
        // number gets out along with the reason.
        EXPECT_EQ(n.internacional, QString::fromUtf8(c.esperado));
        if (*c.esperado) {
            EXPECT_TRUE(n.ok());
            EXPECT_TRUE(n.motivo.isEmpty());
            // The length settles the type: 2 + 2 + 9 = 13 digits for a mobile, 2 + 2 + 8 = 12 for
            // a landline.
            EXPECT_EQ(n.tipo, n.internacional.size() == 13 ? Tipo::Celular : Tipo::Fixo);
        } else {
            EXPECT_FALSE(n.ok());
            EXPECT_TRUE(n.motivo.contains(QString::fromUtf8(c.no_motivo))) << n.motivo.toStdString();
        }
    }
}

TEST(Telefone, DddDaClinicaEFormatacao) {
    EXPECT_EQ(telefone_br::ddd_da_clinica(QStringLiteral("(31) 3222-1100")), QStringLiteral("31"));
    EXPECT_EQ(telefone_br::ddd_da_clinica(QStringLiteral("+55 48 99999-0000")), QStringLiteral("48"));
    EXPECT_EQ(telefone_br::ddd_da_clinica(QStringLiteral("3222-1100")), QString());  // none to give
    EXPECT_EQ(telefone_br::ddd_da_clinica(QString()), QString());
    // The hyphen goes before the last four digits: nine digits split 5-4, eight split 4-4.
    EXPECT_EQ(telefone_br::formatar(telefone_br::ler(QStringLiteral("11987654321"))), QStringLiteral("+55 (11) 98765-4321"));
    EXPECT_EQ(telefone_br::formatar(telefone_br::ler(QStringLiteral("2133334444"))), QStringLiteral("+55 (21) 3333-4444"));
    // A refused number formats to an empty string, not to the text that was typed.
    EXPECT_EQ(telefone_br::formatar(telefone_br::ler(QStringLiteral("x"))), QString());
}

TEST(Telefone, ReconheceTodosOsDddsEmUso) {
    int validos = 0;
    for (int d = 0; d < 100; ++d) validos += telefone_br::ddd_valido(d) ? 1 : 0;
    // The total fixes only how many codes are accepted; swapping a valid code for an invalid one
    // would keep it at 67. The list below catches that for the 19 gaps it names.
    EXPECT_EQ(validos, 67);
    for (int d : {20, 23, 25, 26, 29, 30, 36, 39, 40, 50, 52, 56, 60, 70, 72, 76, 78, 80, 90})
        EXPECT_FALSE(telefone_br::ddd_valido(d)) << d;
}

}  // namespace
