// A process writing a record in a loop is killed (SIGKILL) at random moments within the time a
// write takes: every time the record is a whole version, old or new, and the next write leaves no
// temporary file.

#include "apoio.h"
#include "clinica_desktop/core/json_io.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(GravacaoInterrompida, CadaMorteDeixaUmaVersaoInteira) {
    apoio::BaseTemporaria base(false);
    const QString registro = base.em(QStringLiteral("ficha.json"));
    QRandomGenerator sorteio(20261215);
    long ultima = 0;
    int com_sobra = 0;
#ifdef Q_OS_WIN
    // Under Wine starting a process costs a good part of a second, and the Windows tests run
    // beside the Linux ones: fewer kills keep this case well inside its time limit there.
    const int vezes = 100;
#else
    const int vezes = 300;
#endif
    for (int vez = 0; vez < vezes; ++vez) {
        SCOPED_TRACE(vez);
        QProcess gravador;
        gravador.start(QStringLiteral(GRAVADOR_EM_LACO), {registro});
        ASSERT_TRUE(gravador.waitForReadyRead(10000));
        // The kill lands somewhere in the next two writes, as long as a write takes here now.
        const qint64 escrita_us = gravador.readLine().trimmed().split(' ').value(1).toLongLong();
        QThread::usleep(sorteio.bounded(1, static_cast<int>(std::clamp<qint64>(2 * escrita_us, 20000, 2000000))));
        gravador.kill();
        ASSERT_TRUE(gravador.waitForFinished(10000));

        const auto lido = core::analisar_json_opcional(base.ler(QStringLiteral("ficha.json")));
        ASSERT_TRUE(lido && lido->is_object()) << "a torn or invalid record";
        const long n = (*lido)["n"].get<long>();
        EXPECT_EQ((*lido)["dados"], std::string(200000, static_cast<char>('a' + n % 26)));
        ultima = n;

        const QStringList filtro{QStringLiteral("*.gravando.*")};
        if (!QDir(base.caminho()).entryList(filtro, QDir::Files).isEmpty()) ++com_sobra;
        // The next write, by anyone, clears what the killed one left.
        core::gravar_json_atomico(registro, *lido);
        EXPECT_EQ(QDir(base.caminho()).entryList(QDir::Files), QStringList{QStringLiteral("ficha.json")});
    }
    EXPECT_GT(ultima, 0);
    // Printed, not asserted: how often a kill landed while a temporary file existed.
    std::printf("mortes com arquivo temporário deixado: %d de %d\n", com_sobra, vezes);
}

}  // namespace
