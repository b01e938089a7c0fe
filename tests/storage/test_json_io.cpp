/*
 * Runs the JSON reading and writing functions against real files in a temporary folder that each
 * test makes for itself. Texts are parsed both directly and through a file, so the two routes must
 * agree on what is accepted. The writing tests then look at the folder as well as at the record: a
 * write must leave nothing beside it, clear what interrupted writes left there, and refuse a
 * target it cannot or may not replace. Tables of cases reuse one file name, each turn overwriting
 * or removing what the last one left.
 */
#include "apoio.h"
#include "clinica_desktop/core/json_io.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(JsonIo, GravaUtf8SemEscapesComOrdemDeChaves) {
    apoio::BaseTemporaria base(false);
    core::Json j = core::Json::object();
    j["nome"] = "João Conceição";
    j["cpf"] = "123";
    j["agendamentos"] = core::Json::array();
    core::gravar_json_atomico(base.em(QStringLiteral("f.json")), j);
    // Compared byte for byte: two-space indent, accents as plain UTF-8, an empty array kept on one
    // line and no newline at the end. Keys stay in insertion order; sorted, "agendamentos" would
    // come first.
    EXPECT_EQ(QString::fromUtf8(base.ler(QStringLiteral("f.json"))),
              QStringLiteral("{\n  \"nome\": \"João Conceição\",\n  \"cpf\": \"123\",\n  \"agendamentos\": []\n}"));
}

// Two levels of strictness: ler_json takes any valid value, while ler_objeto_json also wants an
// object at the top. So [1, 2] gives a value from the first and nothing from the second, and a
// missing file reads like a broken one, without an exception.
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

// `niveis` arrays inside one another: [[[ ... ]]].
QByteArray aninhado(int niveis, const QByteArray& antes = {}, const QByteArray& depois = {}) {
    // The text around the arrays can add levels of its own: wrapped in an object, 50000 arrays
    // make 50001 levels.
    return antes + QByteArray(niveis, '[') + QByteArray(niveis, ']') + depois;
}

TEST(JsonIo, AninhamentoProfundoEhIlegivel) {
    const int limite = core::kProfundidadeMaxima;
    // Depth means levels open at the same time, not brackets seen. The sibling case has over 20000
    // opening brackets but never more than 3 open at once, so it passes. Brackets inside a string
    // do not count, and an escaped quote must not end that string, or the braces after it would be
    // taken for structure.
    const struct {
        const char* nome;
        QByteArray conteudo;
        bool aceito;
    } casos[] = {
        {"no limite", aninhado(limite), true},
        {"um nivel alem", aninhado(limite + 1), false},
        {"objeto com lista de 50 mil niveis", aninhado(50000, "{\"consultorios\": ", "}"), false},
        {"objetos aninhados", QByteArray("{\"a\": ").repeated(50000) + "1" + QByteArray(50000, '}'), false},
        {"colchetes dentro de texto nao contam", "{\"t\": \"" + QByteArray(100000, '[') + "\"}", true},
        {"aspas escapadas nao fecham o texto", "{\"t\": \"\\\"" + QByteArray(1000, '{') + "\"}", true},
        {"niveis irmaos nao somam", "[" + QByteArray("[[]],").repeated(10000) + "[]]", true},
        {"profundo e quebrado", QByteArray(50000, '['), false},
    };
    apoio::BaseTemporaria base(false);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The same verdict is expected in three forms: an empty optional, an ErroJson exception
        // and, through a file, an empty optional again.
        EXPECT_EQ(core::analisar_json_opcional(c.conteudo).has_value(), c.aceito);
        if (c.aceito) {
            EXPECT_NO_THROW(core::analisar_json(c.conteudo));
        } else {
            EXPECT_THROW(core::analisar_json(c.conteudo), core::ErroJson);
        }
        base.escrever(QStringLiteral("x.json"), c.conteudo);
        EXPECT_EQ(core::ler_json(base.em(QStringLiteral("x.json"))).has_value(), c.aceito);
    }
    // What is accepted can be written back and read again.
    const auto lido = core::analisar_json(aninhado(limite));
    // The written form has to stay within the depth limit too, or a record accepted once could not
    // be opened after being saved.
    EXPECT_EQ(core::analisar_json(core::serializar_json(lido)), lido);
}

TEST(JsonIo, FalhaDeGravacaoMantemOArquivoAntigo) {
    apoio::BaseTemporaria base(false);
    // The listing at the end asks for files only, so the folder pasta.json does not appear in it
    // and this record must be the sole entry.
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

// The id of a process that has ended.
qint64 pid_encerrado() {
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() ? p.processId() : 999999;
}

TEST(JsonIo, TemporariosDeGravacoesInterrompidasSaoRemovidos) {
    apoio::BaseTemporaria base(false);
    const QString ficha = base.em(QStringLiteral("p/ficha.json"));
    base.escrever(QStringLiteral("p/ficha.json"), "{}");
    const QDateTime agora = QDateTime::currentDateTime();
    const qint64 morto = pid_encerrado();
    // For a process of this computer, having ended is enough: its file goes at once, even when
    // brand new. For a live process or another computer, age decides: new files stay, those 61 or
    // 120 seconds old go. The sweep covers the whole folder, so a leftover of x.json goes when
    // ficha.json is written, but a name without the temporary pattern stays however old it is.
    const struct {
        const char* nome;
        QString arquivo;
        QDateTime quando;
        bool removido;
    } casos[] = {
        {"de um processo encerrado deste computador", core::nome_temporario(ficha, morto), agora, true},
        {"de outro registro da pasta", core::nome_temporario(base.em(QStringLiteral("p/x.json")), morto), agora, true},
        {"de um processo vivo, recente", core::nome_temporario(ficha, QCoreApplication::applicationPid()), agora, false},
        {"de um processo vivo, de mais de um minuto", core::nome_temporario(ficha, QCoreApplication::applicationPid()),
         agora.addSecs(-61), true},
        {"de outro computador, recente", ficha + QStringLiteral(".gravando.outro.12.abc"), agora, false},
        {"de outro computador, de mais de um minuto", ficha + QStringLiteral(".gravando.outro.12.abc"),
         agora.addSecs(-120), true},
        {"um arquivo que so se parece", base.em(QStringLiteral("p/gravando.txt")), agora.addSecs(-120), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile f(c.arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"meio\": ");
        f.close();
        // Reopened because setFileTime needs an open file, and only after the first close has
        // flushed the text: a later flush would set the modification time back to now. Append
        // keeps the content.
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(c.quando, QFileDevice::FileModificationTime));
        f.close();
        // Writing the record is what triggers the sweep; nothing else here asks for it.
        core::gravar_json_atomico(ficha, core::Json{{"n", 1}});
        EXPECT_NE(QFile::exists(c.arquivo), c.removido);
        // Clears the files that were rightly kept, so that the next case starts clean and the
        // final listing holds the record alone.
        QFile::remove(c.arquivo);
    }
    EXPECT_EQ(QDir(base.em(QStringLiteral("p"))).entryList(QDir::Files), QStringList{QStringLiteral("ficha.json")});
}

TEST(JsonIo, NovaVersaoSoODonoLeENaoSegueLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and permission bits as POSIX has them (QFile::link makes a .lnk shortcut on Windows)";
#endif
    apoio::BaseTemporaria base(false);
    base.escrever(QStringLiteral("real.json"), "{}");
    const QString real = base.em(QStringLiteral("real.json"));
    // Qt's hexadecimal digits are owner, current user, group and others, so 0x6644 is the usual
    // 0644. The write must not carry the group and other read bits over to the new version.
    QFile::setPermissions(real, QFile::Permissions(0x6644));
    core::gravar_json_atomico(real, core::Json{{"n", 1}});
    EXPECT_EQ(QFile::permissions(real), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser);
    // A link is refused, not written through: the file it names stays as it was.
    ASSERT_TRUE(QFile::link(real, base.em(QStringLiteral("link.json"))));
    EXPECT_THROW(core::gravar_json_atomico(base.em(QStringLiteral("link.json")), core::Json{{"n", 2}}), core::ErroParaUsuario);
    // Replacing a file by renaming another over it would turn the link into a plain file, so the
    // link itself is checked as well as its target.
    EXPECT_TRUE(QFileInfo(base.em(QStringLiteral("link.json"))).isSymLink());
    EXPECT_EQ(base.ler(QStringLiteral("real.json")), QByteArray("{\n  \"n\": 1\n}"));
}

}  // namespace
