// What differs on Windows: paths with drive letters and backslashes, a file replaced while
// another program holds it open, folder names outside ASCII, and line ends.

#include "apoio.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/plataforma/arquivos.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(Windows, CaminhosComLetraDeUnidade) {
    const struct {
        QString base;
        QStringList partes;
        QString esperado;
    } casos[] = {
        {QStringLiteral("C:\\Clinica"), {QStringLiteral("kv")}, QStringLiteral("C:/Clinica/kv")},
        {QStringLiteral("D:/Clínica/"), {QStringLiteral("dados_local"), QStringLiteral("config")},
         QStringLiteral("D:/Clínica/dados_local/config")},
        {QStringLiteral("C:\\Program Files\\Clinica\\bin\\..\\"), {}, QStringLiteral("C:/Program Files/Clinica")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        EXPECT_EQ(storage::resource_path(c.base, c.partes), c.esperado);
    }
    const storage::RaizDados r = storage::escolher_raiz_dados(
        QStringLiteral("C:\\Program Files\\Clinica"), false,
        QStringLiteral("C:\\Users\\Jo\u00e3o\\AppData\\Roaming\\Quelvara\\clinica_desktop"));
    EXPECT_EQ(r.modo, storage::ModoDados::PastaDoUsuario);
    EXPECT_EQ(r.caminho, QStringLiteral("C:/Users/Jo\u00e3o/AppData/Roaming/Quelvara/clinica_desktop/dados_local"));
}

// A folder named outside ASCII (a user called João): the atomic write goes through the wide
// API with the same name Qt uses, and the file holds LF line ends only.
TEST(Windows, GravacaoEmPastaAcentuadaSemCRLF) {
    apoio::BaseTemporaria base(false);
    const QString pasta = base.em(QStringLiteral("Jo\u00e3o M\u00fcller"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("ficha.json"));
    core::gravar_json_atomico(arquivo, core::Json{{"nome", "Jo\u00e3o"}, {"obs", "linha 1\nlinha 2"}});
    core::gravar_json_atomico(arquivo, core::Json{{"nome", "Jo\u00e3o"}, {"obs", "de novo\n"}});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("\"de novo\\n\"")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("ficha.json")});
}

// A program that holds the old file open without sharing it: the replace gives up with a
// message that says so, leaves both files as they were, and works once the file is closed.
TEST(Windows, SubstituirArquivoAbertoPorOutroPrograma) {
    apoio::BaseTemporaria base(false);
    base.escrever(QStringLiteral("ficha.json"), "velho");
    base.escrever(QStringLiteral("ficha.json.novo"), "novo");
    const std::string destino = base.em(QStringLiteral("ficha.json")).toStdString();
    const std::string origem = base.em(QStringLiteral("ficha.json.novo")).toStdString();

    HANDLE aberto = CreateFileW(reinterpret_cast<const wchar_t*>(base.em(QStringLiteral("ficha.json")).utf16()),
                                GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(aberto, INVALID_HANDLE_VALUE);
    plataforma::ErroSistema erro;
    EXPECT_FALSE(plataforma::substituir_arquivo(origem, destino, erro));
    EXPECT_NE(erro.texto.find("aberto em outro programa"), std::string::npos) << erro.texto;
    CloseHandle(aberto);
    EXPECT_EQ(base.ler(QStringLiteral("ficha.json")), "velho");
    EXPECT_EQ(base.ler(QStringLiteral("ficha.json.novo")), "novo");

    EXPECT_TRUE(plataforma::substituir_arquivo(origem, destino, erro)) << erro.texto;
    EXPECT_EQ(base.ler(QStringLiteral("ficha.json")), "novo");
    EXPECT_FALSE(base.existe(QStringLiteral("ficha.json.novo")));
}

}  // namespace
