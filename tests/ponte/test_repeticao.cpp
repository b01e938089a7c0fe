// The real calculator started many times in a row through the bridge, on a display of the
// test's own (bare, and with the openbox window manager): its window must end up exactly
// where the bridge put it every time. The calculator centres itself on its first frame,
// so a placement made just before that could be undone now and then; one undocked start
// in fifty is a fault.
#include "clinica_desktop/exe_bridge.h"
#include "servidor_x.h"
#include "x11_teste.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace ponte_teste;

namespace {

constexpr int kPartidas = 50;

QString quelvara_real() { return QStringLiteral(QUELVARA_REAL_DIR) + QStringLiteral("/Quelvara"); }

QString texto(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class Repeticao : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!QFileInfo(quelvara_real()).isExecutable()) GTEST_SKIP() << "Quelvara não foi construído";
        servidor = std::make_unique<ServidorX>(GetParam());
        ASSERT_TRUE(servidor->pronto()) << servidor->erro().toStdString();
    }

    // One start through a new bridge. The window search polls far more often than the
    // bridge's own 0.2 s, so the window is found the moment it appears: the moment when the
    // calculator's own centring is most likely still to come.
    std::unique_ptr<ExeBridge> ponte_nova() {
        auto p = std::make_unique<ExeBridge>([] { return quelvara_real(); });
        p->intervalo = std::chrono::milliseconds(5);
        return p;
    }

    // The rectangle now and a moment later must both be `esperado`; a failure names the start.
    void conferir(const std::function<bool(const QRect&)>& certo, std::uint64_t janela, int partida,
                  QStringList& falhas) {
        const QRect logo = geometria_x11(janela);
        QThread::msleep(250);
        const QRect depois = geometria_x11(janela);
        if (!certo(logo) || !certo(depois))
            falhas << QStringLiteral("partida %1: %2, depois %3").arg(partida).arg(texto(logo), texto(depois));
    }

    std::unique_ptr<ServidorX> servidor;
};

}  // namespace

TEST_P(Repeticao, AncoradaTodaVez) {
    const QRect alvo(280, 0, 900, 760);
    QStringList falhas;
    for (int i = 1; i <= kPartidas; ++i) {
        auto ponte = ponte_nova();
        try {
            ponte->iniciar(alvo.x(), alvo.y(), alvo.width(), alvo.height());
        } catch (const std::exception& e) {
            falhas << QStringLiteral("partida %1: %2").arg(i).arg(QString::fromUtf8(e.what()));
            continue;
        }
        conferir([&](const QRect& r) { return r == alvo; }, *ponte->hwnd, i, falhas);
        ponte->encerrar();
    }
    EXPECT_TRUE(falhas.isEmpty()) << "esperado " << texto(alvo).toStdString() << "\n"
                                  << falhas.join(QLatin1Char('\n')).toStdString();
}

// Centred: the calculator's own 420 x 760 made 160 taller, in the middle of the screen.
TEST_P(Repeticao, CentralizadaTodaVez) {
    const QSize tela = tamanho_tela_x11();
    QStringList falhas;
    for (int i = 1; i <= kPartidas; ++i) {
        auto ponte = ponte_nova();
        try {
            ponte->iniciar();
        } catch (const std::exception& e) {
            falhas << QStringLiteral("partida %1: %2").arg(i).arg(QString::fromUtf8(e.what()));
            continue;
        }
        const std::uint64_t janela = *ponte->hwnd;
        conferir(
            [&](const QRect& r) {
                return tamanho_cliente_x11(janela) == QSize(420, 760 + ExeBridge::ALTURA_EXTRA) &&
                       r.x() == (tela.width() - r.width()) / 2 && r.y() == (tela.height() - r.height()) / 2;
            },
            janela, i, falhas);
        ponte->encerrar();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Display, Repeticao, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Openbox" : "SemGerenciador"; });

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
