// The assembled calculator folder, started as the clinic program starts it: its own folder
// as working directory, no arguments.

#include "apoio.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kDist = QStringLiteral(QUELVARA_DIST_DIR);

QString executavel(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("Quelvara")); }

TEST(ProcessoQuelvara, PastaMontadaAbreAJanelaEEncerraQuandoMandado) {
    QProcess p;
    p.setWorkingDirectory(kDist);
    p.start(executavel(kDist), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The process keeps running with its window open until it is ended.
    EXPECT_FALSE(p.waitForFinished(4000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(saida.startsWith(QStringLiteral("BaseDir detectado: ") + QDir(kDist).absolutePath()))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Carregando main em: ")));
    EXPECT_FALSE(saida.contains(QStringLiteral("Arquivo não encontrado")));
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(5000));
}

TEST(ProcessoQuelvara, SemLayoutPrincipalTerminaComErroSemJanela) {
    apoio::BaseTemporaria pasta(false);
    apoio::copiar_arvore(kDist, pasta.caminho());
    QFile::setPermissions(executavel(pasta.caminho()), QFile::permissions(executavel(kDist)));
    pasta.remover(QStringLiteral("main.ui"));
    QProcess p;
    p.setWorkingDirectory(pasta.caminho());
    p.start(executavel(pasta.caminho()), {});
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
}

}  // namespace
