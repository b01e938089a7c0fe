/*
 * Checks the preferences store by writing raw JSON into a temporary base folder, calling the
 * store, and comparing what it returns or what it leaves on disk. Cases that must not influence
 * each other get a new base folder each, since the file is the state that carries from one call to
 * the next. Bad content has to fall back to defaults and a failed save is only printed, while an
 * unusable configuration folder raises an error.
 */
#include "apoio.h"
#include "clinica_desktop/app_prefs.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using app_prefs::Json;

const QString kArquivo = QStringLiteral("dados_local/config/app_prefs.json");

// Parses the file directly, past the store's own clean-up on reading, so a test sees what was
// really stored.
Json ler(const apoio::BaseTemporaria& b) { return Json::parse(b.ler(kArquivo).toStdString()); }

TEST(AppPrefs, ArquivoRuimDaOsPadroes) {
    // nullptr stands for no file at all. The last three are valid JSON whose top level is not an
    // object, so parsing alone does not reveal them as bad.
    const char* conteudos[] = {nullptr, "", "{quebrado", "[1,2]", "\"texto\"", "42"};
    for (const char* c : conteudos) {
        SCOPED_TRACE(c ? c : "(sem arquivo)");
        apoio::BaseTemporaria b(false);
        if (c) b.escrever(kArquivo, c);
        EXPECT_EQ(app_prefs::load_prefs(b.caminho()), app_prefs::defaults());
        EXPECT_TRUE(app_prefs::get_remember_last(b.caminho()));
        EXPECT_EQ(app_prefs::get_consultorios(b.caminho()), QStringList{QStringLiteral("Sala 1")});
        const auto [amb, sala] = app_prefs::get_ambiente(b.caminho());
        EXPECT_TRUE(amb.is_null());
        EXPECT_TRUE(sala.is_null());
        // Reading never writes.
        EXPECT_EQ(b.existe(kArquivo), c != nullptr);
    }
}

TEST(AppPrefs, GravaAsQuatroChavesEmOrdemEDescartaOutras) {
    apoio::BaseTemporaria b(false);
    b.escrever(kArquivo, R"({"extra": 1, "consultorios": ["A", "B"], "ambiente": "recepcao"})");
    EXPECT_EQ(app_prefs::load_prefs(b.caminho())["consultorios"], Json::array({"A", "B"}));
    app_prefs::set_remember_last(b.caminho(), false);
    // Compared byte for byte: two-space indent, fixed key order and no final newline. Saving one
    // setting rewrites the whole file, so "extra" disappears and the missing "consultorio" appears
    // as null.
    EXPECT_EQ(QString::fromUtf8(b.ler(kArquivo)),
              QStringLiteral("{\n  \"ambiente\": \"recepcao\",\n  \"consultorio\": null,\n"
                             "  \"remember_last\": false,\n  \"consultorios\": [\n    \"A\",\n    \"B\"\n  ]\n}"));
}

// A room is kept only together with the exact value "consultorio". "recepcao" drops it, and an
// unknown value, including the capitalised "Consultorio", clears both.
TEST(AppPrefs, SetAmbiente) {
    const struct {
        std::optional<QString> ambiente;
        std::optional<QString> sala;
        Json esperado_amb;
        Json esperado_sala;
    } casos[] = {
        {QStringLiteral("consultorio"), QStringLiteral("Sala 2"), "consultorio", "Sala 2"},
        {QStringLiteral("recepcao"), QStringLiteral("Sala 2"), "recepcao", nullptr},
        {QStringLiteral("Consultorio"), QStringLiteral("Sala 2"), nullptr, nullptr},
        {QStringLiteral("cozinha"), std::nullopt, nullptr, nullptr},
        {std::nullopt, QStringLiteral("Sala 2"), nullptr, nullptr},
    };
    for (const auto& c : casos) {
        apoio::BaseTemporaria b(false);
        app_prefs::set_ambiente(b.caminho(), c.ambiente, c.sala);
        const auto [amb, sala] = app_prefs::get_ambiente(b.caminho());
        EXPECT_EQ(amb, c.esperado_amb);
        EXPECT_EQ(sala, c.esperado_sala);
    }
}

TEST(AppPrefs, ListaDeSalas) {
    apoio::BaseTemporaria b(false);
    for (const char* conteudo : {R"({"consultorios": []})", R"({"consultorios": "Sala 9"})", R"({"consultorios": null})"}) {
        b.escrever(kArquivo, conteudo);
        EXPECT_EQ(app_prefs::get_consultorios(b.caminho()), QStringList{QStringLiteral("Sala 1")}) << conteudo;
    }
    // Names are trimmed and blank ones dropped, so three entries become one.
    app_prefs::set_consultorios(b.caminho(), Json::array({"  Sala Azul ", "", "   "}));
    EXPECT_EQ(ler(b)["consultorios"], Json::array({"Sala Azul"}));
    // An empty list or a value that is not a list changes nothing.
    app_prefs::set_consultorios(b.caminho(), Json::array());
    app_prefs::set_consultorios(b.caminho(), "Sala 3");
    EXPECT_EQ(ler(b)["consultorios"], Json::array({"Sala Azul"}));
    // Only blank names: an empty list is stored and read back as the default.
    app_prefs::set_consultorios(b.caminho(), Json::array({" "}));
    // Emptiness is judged before blank names are dropped: [] was ignored above, yet [" "] passes
    // and is stored as [].
    EXPECT_EQ(ler(b)["consultorios"], Json::array());
    EXPECT_EQ(app_prefs::get_consultorios(b.caminho()), QStringList{QStringLiteral("Sala 1")});
}

// A present value counts by its truthiness: null, false, 0 and empty strings, lists or objects are
// false, the rest true, so even "nao" is true. Only a missing key takes the default, true.
TEST(AppPrefs, VerdadeDeRememberLast) {
    const struct {
        const char* arquivo;
        bool esperado;
    } casos[] = {
        {R"({})", true},
        {R"({"remember_last": null})", false},
        {R"({"remember_last": false})", false},
        {R"({"remember_last": 0})", false},
        {R"({"remember_last": ""})", false},
        {R"({"remember_last": []})", false},
        {R"({"remember_last": {}})", false},
        {R"({"remember_last": "nao"})", true},
        {R"({"remember_last": 2})", true},
    };
    for (const auto& c : casos) {
        apoio::BaseTemporaria b(false);
        b.escrever(kArquivo, c.arquivo);
        EXPECT_EQ(app_prefs::get_remember_last(b.caminho()), c.esperado) << c.arquivo;
    }
}

TEST(AppPrefs, FalhaAoGravarSoImprime) {
    apoio::BaseTemporaria b(false);
    // A folder where the file should be: the write fails and is only printed.
    QDir().mkpath(b.em(kArquivo));
    // The message goes to standard output, so it is captured there. An exception leaving the
    // setter would fail the test too.
    testing::internal::CaptureStdout();
    app_prefs::set_remember_last(b.caminho(), false);
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_NE(saida.find("[PREFS] Falha ao salvar app_prefs.json: "), std::string::npos) << saida;
}

TEST(AppPrefs, PastaDeConfiguracaoImpossivelChegaAoChamador) {
    apoio::BaseTemporaria b(false);
    // A plain file takes the folder's name, so the folder can be neither used nor created.
    b.escrever(QStringLiteral("dados_local/config"), "arquivo no lugar da pasta");
    EXPECT_THROW(app_prefs::load_prefs(b.caminho()), core::ErroArquivo);
}

}  // namespace
