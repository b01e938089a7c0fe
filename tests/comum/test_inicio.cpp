// The programs' start: every window carries the program's icon, the text font is DejaVu Sans on
// every system, and threads that ran Qt's regular expressions end cleanly (the shared test
// entry point makes the same process-wide settings as the programs' main).
#include "comum/inicio.h"

#include <QApplication>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Inicio, IconeDoProgramaEmCadaJanela) {
    comum::instalar_icone();
    const QIcon icone = QApplication::windowIcon();
    ASSERT_FALSE(icone.isNull()) << "the icon is not in the program's resources";
    const QList<QSize> tamanhos = icone.availableSizes();
    for (const int lado : {16, 32, 48, 256}) EXPECT_TRUE(tamanhos.contains(QSize(lado, lado))) << lado;
    // Each size is its own picture, not the largest one scaled, and it is not blank.
    const QImage pequena = icone.pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(pequena.size(), QSize(16, 16));
    EXPECT_GT(qAlpha(pequena.pixel(8, 8)), 0);
    QWidget janela;
    EXPECT_EQ(janela.windowIcon().cacheKey(), icone.cacheKey());
}

TEST(Inicio, FonteDejaVuSansNormalENegrito) {
    EXPECT_EQ(comum::instalar_fonte(), QStringLiteral("DejaVu Sans"));
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    const QFontInfo info(negrito);
    EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(info.bold());
    // The size stays the system's.
    EXPECT_GT(QApplication::font().pointSizeF(), 0);
}

// Every way the programs start a thread, each matching a pattern as the backup's file names
// are matched. Built with mingw, such a thread used to crash at its end, inside Qt's regular
// expressions, and whoever waited for it waited for ever.
TEST(Inicio, ThreadsQueUsaramExpressoesRegularesTerminam) {
    static const QRegularExpression padrao(QStringLiteral(R"(^copia_clinica_(\d{8})_(\d{6})(_\d+)?\.zip$)"));
    std::atomic<int> casaram{0};
    const auto casar = [&] {
        if (padrao.match(QStringLiteral("copia_clinica_20270104_181500.zip")).hasMatch()) ++casaram;
    };
    const struct {
        const char* nome;
        std::function<bool()> rodar;  // true when the thread ended within its time
    } casos[] = {
        {"QThread", [&] {
             QThread* t = QThread::create(casar);
             t->start();
             const bool terminou = t->wait(QDeadlineTimer(20000));
             if (terminou) delete t;  // a thread still running is left alone
             return terminou;
         }},
        {"std::thread", [&] {
             std::thread t(casar);
             t.join();
             return true;
         }},
        {"std::async", [&] {
             auto f = std::async(std::launch::async, casar);
             return f.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
         }},
    };
    int esperados = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(c.rodar());
        EXPECT_EQ(casaram, ++esperados);
    }
}

}  // namespace
