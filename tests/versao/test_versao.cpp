// `--version` prints "<name> <version>" and ends with status 0 before the program creates
// its application object: the children run without any display, where creating one fails.

#include "apoio.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// A console program's text output ends its lines the platform's way.
#ifdef _WIN32
#define FIM_DE_LINHA "\r\n"
#else
#define FIM_DE_LINHA "\n"
#endif

TEST(Versao, NomeEVersaoSemTela) {
    const struct {
        const char* programa;
        const char* saida;
    } casos[] = {
        {CLINICA_DESKTOP_EXE, "clinica_desktop " VERSAO_PROJETO FIM_DE_LINHA},
        {QUELVARA_EXE, "Quelvara " VERSAO_PROJETO FIM_DE_LINHA},
    };
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.remove(QStringLiteral("DISPLAY"));
    amb.remove(QStringLiteral("WAYLAND_DISPLAY"));
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.programa);
        QProcess p;
        p.setProcessEnvironment(amb);
        p.start(QString::fromUtf8(c.programa), {QStringLiteral("--version")});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(c.saida));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
    }
}

}  // namespace
