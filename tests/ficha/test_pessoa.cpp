// A person's CPF check digits, age, minority and guardian.

#include "clinica_desktop/core/pessoa.h"

#include <gtest/gtest.h>

namespace {

using pessoa::EstadoCpf;

// Worked example for 529.982.247-25: weights 10 down to 2 over the first nine digits sum to 295,
// and 2950 mod 11 gives 2; weights 11 down to 2 over ten digits sum to 347, and 3470 mod 11 gives
// 5.
TEST(Pessoa, CpfAvaliado) {
    const struct {
        const char* cpf;
        // Text that isn't blank but lacks exactly eleven digits is incompleto, whether short, long
        // or holding letters; invalido needs all eleven.
        EstadoCpf esperado;
    } casos[] = {
        {"", EstadoCpf::vazio},
        {"   ", EstadoCpf::vazio},
        {"529.982.247-25", EstadoCpf::valido},
        {"52998224725", EstadoCpf::valido},
        {" 529 982 247 25 ", EstadoCpf::valido},
        {"111.444.777-35", EstadoCpf::valido},
        {"529.982.247-24", EstadoCpf::invalido},  // last check digit wrong
        {"529.982.247-15", EstadoCpf::invalido},  // first check digit wrong
        {"000.000.000-00", EstadoCpf::invalido},  // equal digits pass the sums, are no one's
        {"111.111.111-11", EstadoCpf::invalido},
        {"529.982.247-2", EstadoCpf::incompleto},
        {"5299822472512", EstadoCpf::incompleto},
        {"529.982.247-2X", EstadoCpf::incompleto},
        {"não sei", EstadoCpf::incompleto},
    };
    for (const auto& c : casos)
        EXPECT_EQ(pessoa::avaliar_cpf(QString::fromUtf8(c.cpf)), c.esperado) << c.cpf;
    EXPECT_EQ(pessoa::cpf_formatado(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    // Without eleven digits the text comes back as typed.
    EXPECT_EQ(pessoa::cpf_formatado(QStringLiteral("123")), QStringLiteral("123"));
}

TEST(Pessoa, IdadeEMenoridade) {
    // Fixed date, so the expected ages don't drift with the clock.
    const QDate hoje(2027, 1, 4);
    const struct {
        const char* nascimento;
        // No value when the date is in the future or not written day/month/year. 1/2/2020 shows
        // the order: 1 February gives 6, while 2 January would give 7.
        std::optional<int> idade;
        bool menor;
    } casos[] = {
        {"04/01/2009", 18, false},  // eighteen today
        {"05/01/2009", 17, true},   // eighteen tomorrow
        {"1/2/2020", 6, true},
        {"29/02/2008", 18, false},
        {"15/06/1980", 46, false},
        {"04/01/2027", 0, true},
        {"05/01/2027", std::nullopt, false},  // not born yet
        {"2009-01-04", std::nullopt, false},  // never guessed
        {"", std::nullopt, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(pessoa::idade_anos(QString::fromUtf8(c.nascimento), hoje), c.idade) << c.nascimento;
        // An unknown age counts as not a minor.
        EXPECT_EQ(pessoa::menor_de_idade(QString::fromUtf8(c.nascimento), hoje), c.menor) << c.nascimento;
    }
}

TEST(Pessoa, ResponsavelDoRegistro) {
    const QDate hoje(2027, 1, 4);
    core::Json ana = {{"nome", "Ana"}, {"telefone", "11 98888-7777"}, {"nascimento", "10/03/2019"}};
    EXPECT_TRUE(pessoa::responsavel_de(ana).vazio());
    EXPECT_FALSE(pessoa::fala_com_responsavel(ana, hoje));  // a minor without a guardian

    // The spaces around the name are dropped before it is stored, as the dump below shows.
    ana["responsavel"] = pessoa::responsavel_json({QStringLiteral(" Carla Souza "), QStringLiteral("529.982.247-25"),
                                                    QStringLiteral("11 97777-6666"), QStringLiteral("mãe")});
    const auto r = pessoa::responsavel_de(ana);
    EXPECT_EQ(r.nome, QStringLiteral("Carla Souza"));
    EXPECT_EQ(r.relacao, QStringLiteral("mãe"));
    // Comparing the text also fixes the key order, nome before cpf.
    EXPECT_EQ(ana["responsavel"].dump(), R"({"nome":"Carla Souza","cpf":"529.982.247-25","telefone":"11 97777-6666","relacao":"mãe"})");
    // Ana is 7, so her own telephone doesn't matter once a guardian exists.
    EXPECT_TRUE(pessoa::fala_com_responsavel(ana, hoje));

    // An adult with a guardian and a telephone of her own is spoken to herself; without one,
    // through the guardian.
    core::Json adulta = ana;
    adulta["nascimento"] = "10/03/1940";
    EXPECT_FALSE(pessoa::fala_com_responsavel(adulta, hoje));
    // An empty telephone counts as none.
    adulta["telefone"] = "";
    EXPECT_TRUE(pessoa::fala_com_responsavel(adulta, hoje));

    // Text where an object is expected reads as no guardian instead of throwing.
    core::Json estranho = {{"responsavel", "Carla"}};
    EXPECT_TRUE(pessoa::responsavel_de(estranho).vazio());
}

}  // namespace
