// The agreed value: the parser of what the user types, the money text of any value, and
// the update of the patient's record.
#include "apoio.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/orcamentopage.h"
#include "clinica_desktop/core/storage_ficha.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

TEST(ParseValor, FormasDigitadas) {
    struct Caso {
        const char* texto;
        std::optional<double> valor;
    };
    // Blanks and a leading R$ are dropped. If there is a comma, points count as thousands and go,
    // and the comma becomes the decimal point: "1.234,56" gives 1234.56, while "1,234.56" loses
    // its point and gives 1.23456. Without a comma the points stay, so "1.234" is 1.234 and
    // "1.234.567", with two of them, is no number.
    const Caso casos[] = {
        {"500", 500},
        {"500,50", 500.5},
        {"R$ 1.234,56", 1234.56},
        {"r$500", 500},
        {"5 000,00", 5000},
        {"1.234.567,89", 1234567.89},
        {"1.234", 1.234},  // a lone point is the decimal point
        {"1,234.56", 1.23456},
        {"  42  ", 42},
        {"0", 0},
        {"-0", 0},
        {"1e3", 1000},
        {".5", 0.5},
        {"1.234.567", std::nullopt},
        {"R $ 500", std::nullopt},  // the space splits the currency sign
        {"-100", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"R$", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1e309", std::nullopt},  // infinite
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1_000", std::nullopt},
        {"0x10", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto v = core::_parse_valor(QString::fromUtf8(c.texto));
        // An ASSERT, since the lines below dereference both optionals and need them to agree.
        ASSERT_EQ(v.has_value(), c.valor.has_value()) << c.texto;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.valor) << c.texto;
            // 0.0 and -0.0 compare equal, so the check above lets a negative zero through; "-0"
            // has to come out as plain 0.
            EXPECT_FALSE(std::signbit(*v)) << c.texto;
        }
    }
}

// "1.500" may be either amount: the two readings, for the question to the user.
TEST(ParseValor, PontoSozinhoComTresDigitosTemDuasLeituras) {
    struct Caso {
        const char* texto;
        std::optional<std::pair<double, double>> leituras;  // thousands, decimals
    };
    // Once blanks and R$ are off, two readings need one to three digits without a leading zero,
    // one point, and exactly three digits after it: "12.300" gives 12300 and 12.3. For such text
    // _parse_valor() returns just the decimal reading, so the question has to be settled before
    // its result is used.
    const Caso casos[] = {
        {"1.500", std::pair{1500.0, 1.5}},
        {" R$ 12.300 ", std::pair{12300.0, 12.3}},
        {"999.999", std::pair{999999.0, 999.999}},
        {"1.234", std::pair{1234.0, 1.234}},
        {"0.500", std::nullopt},     // a leading zero: decimals only
        {"1234.567", std::nullopt},  // four digits before the point: not grouped thousands
        {"1.50", std::nullopt},
        {"1.5000", std::nullopt},
        {"1.500,00", std::nullopt},
        {"1.234.567", std::nullopt},
        {"1500", std::nullopt},
        {"-1.500", std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto l = core::leituras_ambiguas(QString::fromUtf8(c.texto));
        ASSERT_EQ(l.has_value(), c.leituras.has_value()) << c.texto;
        if (l) {
            EXPECT_DOUBLE_EQ(l->milhar, c.leituras->first) << c.texto;
            EXPECT_DOUBLE_EQ(l->decimal, c.leituras->second) << c.texto;
        }
    }
}

TEST(FormatarMoeda, QualquerValor) {
    EXPECT_EQ(core::formatar_moeda(1234.5), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(core::formatar_moeda(1.234), QStringLiteral("R$ 1,23"));
    EXPECT_EQ(core::formatar_moeda(QStringLiteral("139.97")), QStringLiteral("R$ 139,97"));
    // Unreadable text, no value, empty text, NaN and a list hold no amount to show, and become
    // zero rather than an error.
    for (const QVariant& v : {QVariant(QStringLiteral("abc")), QVariant(), QVariant(QStringLiteral("")),
                              QVariant(std::nan("")), QVariant(QVariantList{})})
        EXPECT_EQ(core::formatar_moeda(v), QStringLiteral("R$ 0,00")) << v.toString().toStdString();
}

namespace {
// The order of these keys matters: the test below compares it after each save.
const char* kFicha =
    "{\n  \"nome\": \"Maria da Silva\",\n  \"cpf\": \"123\",\n  \"agendamentos\": [],\n  \"extra\": {\"x\": 1}\n}";
}

// The entry goes after every key the first time and stays in its place afterwards; nothing
// else changes.
TEST(GravarOrcamento, SubstituiNoLugarEGuardaOResto) {
    apoio::BaseTemporaria base(false);
    const QString rel = QStringLiteral("dados_local/pacientes/maria_da_silva/ficha.json");
    base.escrever(rel, kFicha);
    core::gravar_orcamento(base.caminho(), QStringLiteral("maria_da_silva"), 500);
    auto ficha = core::Json::parse(base.ler(rel).toStdString());
    std::vector<std::string> chaves;
    for (auto& [k, v] : ficha.items()) chaves.push_back(k);
    // The parsed object keeps the order of the file, so this list shows that the new key went to
    // the end.
    EXPECT_EQ(chaves, (std::vector<std::string>{"nome", "cpf", "agendamentos", "extra", "orcamento"}));
    EXPECT_EQ(ficha["extra"], core::Json::parse(R"({"x": 1})"));
    // Looks at the raw text, because 500 and 500.0 compare equal once parsed and the file must
    // hold the decimal form.
    EXPECT_NE(base.ler(rel).indexOf("\"valor_final\": 500.0"), -1) << base.ler(rel).toStdString();
    const QString salvo = QString::fromStdString(ficha["orcamento"]["salvo_em"].get<std::string>());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$)")).match(salvo).hasMatch());

    // A second value replaces the first, in the same place, with keys in their order.
    ficha["depois"] = "fica";
    // With "depois" now after "orcamento", a save that removed the entry and added it again would
    // put it last and fail the check below.
    base.escrever(rel, core::serializar_json(ficha));
    core::gravar_orcamento(base.caminho(), QStringLiteral("maria_da_silva"), 1234.56);
    ficha = core::Json::parse(base.ler(rel).toStdString());
    chaves.clear();
    for (auto& [k, v] : ficha.items()) chaves.push_back(k);
    EXPECT_EQ(chaves, (std::vector<std::string>{"nome", "cpf", "agendamentos", "extra", "orcamento", "depois"}));
    EXPECT_DOUBLE_EQ(ficha["orcamento"]["valor_final"].get<double>(), 1234.56);
    std::vector<std::string> internas;
    for (auto& [k, v] : ficha["orcamento"].items()) internas.push_back(k);
    EXPECT_EQ(internas, (std::vector<std::string>{"valor_final", "salvo_em"}));
}

TEST(GravarOrcamento, FichaAusenteOuIlegivelNaoEscreveNada) {
    apoio::BaseTemporaria base(false);
    // A missing record has its own exception type, apart from the ErroArquivo of an unreadable
    // one, and the attempt must not create the file.
    EXPECT_THROW(core::gravar_orcamento(base.caminho(), QStringLiteral("ninguem"), 10), storage::FichaAusente);
    EXPECT_FALSE(base.existe(QStringLiteral("dados_local/pacientes/ninguem/ficha.json")));
    // An array, a broken object and an empty file. The last one exists, so it counts as
    // unreadable, not as missing.
    for (const QByteArray& ruim : {QByteArray("[1, 2]"), QByteArray("{quebrado"), QByteArray("")}) {
        base.escrever(QStringLiteral("dados_local/pacientes/ana/ficha.json"), ruim);
        EXPECT_THROW(core::gravar_orcamento(base.caminho(), QStringLiteral("ana"), 10), core::ErroArquivo);
        EXPECT_EQ(base.ler(QStringLiteral("dados_local/pacientes/ana/ficha.json")), ruim);
    }
}
