#include "apoio.h"
#include "clinica_desktop/core/json_io.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(JsonIo, GravaUtf8SemEscapesComOrdemDeChaves) {
    apoio::BaseTemporaria base(false);
    core::Json j = core::Json::object();
    j["nome"] = "João Conceição";
    j["cpf"] = "123";
    j["agendamentos"] = core::Json::array();
    core::gravar_json_atomico(base.em(QStringLiteral("f.json")), j);
    EXPECT_EQ(QString::fromUtf8(base.ler(QStringLiteral("f.json"))),
              QStringLiteral("{\n  \"nome\": \"João Conceição\",\n  \"cpf\": \"123\",\n  \"agendamentos\": []\n}"));
}

TEST(JsonIo, LeituraDevolveNadaParaConteudoRuim) {
    apoio::BaseTemporaria base(false);
    const struct {
        const char* conteudo;
        bool json;
        bool objeto;
    } casos[] = {
        {"", false, false},      {"{\"a\": 1", false, false}, {"não é json", false, false},
        {"[1, 2]", true, false}, {"\"texto\"", true, false},  {"{\"a\": [1]}", true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conteudo);
        base.escrever(QStringLiteral("x.json"), c.conteudo);
        EXPECT_EQ(core::ler_json(base.em(QStringLiteral("x.json"))).has_value(), c.json);
        EXPECT_EQ(core::ler_objeto_json(base.em(QStringLiteral("x.json"))).has_value(), c.objeto);
    }
    EXPECT_FALSE(core::ler_json(base.em(QStringLiteral("nao_existe.json"))).has_value());
}

TEST(JsonIo, FalhaDeGravacaoMantemOArquivoAntigo) {
    apoio::BaseTemporaria base(false);
    base.escrever(QStringLiteral("d/ficha.json"), "{\"nome\": \"antigo\"}");
    // A folder where the writer needs its file: the write fails, the caller is told.
    QDir().mkpath(base.em(QStringLiteral("d/pasta.json")));
    EXPECT_THROW(core::gravar_json_atomico(base.em(QStringLiteral("d/pasta.json")), core::Json::object()),
                 core::ErroArquivo);
    // Writing into a folder that does not exist fails too and creates nothing.
    EXPECT_THROW(core::gravar_json_atomico(base.em(QStringLiteral("nao/existe.json")), core::Json::object()),
                 core::ErroArquivo);
    EXPECT_EQ(base.ler(QStringLiteral("d/ficha.json")), QByteArray("{\"nome\": \"antigo\"}"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(base.em(QStringLiteral("d"))).entryList(QDir::Files), QStringList{QStringLiteral("ficha.json")});
}

}  // namespace
