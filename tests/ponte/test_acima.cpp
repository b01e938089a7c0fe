// The calculator beside the clinic window under a window manager (openbox, on a display of
// the test's own): a click in the clinic window never hides the docked calculator behind
// it, and opening the calculator centred brings it to the front. The clinic window is a
// plain window of the test; the calculator is the stand-in.
#include "apoio_ponte.h"
#include "clinica_desktop/exe_bridge.h"
#include "servidor_x.h"
#include "x11_teste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace ponte_teste;

namespace {

// Waits for the window manager to have handled what was asked of it.
bool esperar_ate(const std::function<bool()>& condicao, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(10);
    }
    return true;
}

// True when the window manager stacks `acima` over `abaixo`.
bool empilhada_sobre(std::uint64_t acima, std::uint64_t abaixo) {
    const QList<std::uint64_t> ordem = empilhamento_x11();
    const qsizetype a = ordem.indexOf(acima), b = ordem.indexOf(abaixo);
    return a >= 0 && b >= 0 && a > b;
}

class Acima : public testing::Test {
protected:
    void SetUp() override {
        // The clinic window is shown first and the window manager started after it, which
        // then takes it over as it starts. (A window mapped while openbox is still starting
        // can be left unmanaged, and no manager-less test would notice.)
        servidor = std::make_unique<ServidorX>(false);
        ASSERT_TRUE(servidor->pronto()) << servidor->erro().toStdString();
        clinica = std::make_unique<JanelaX11>(QRect(0, 0, 1180, 760));
        ASSERT_NE(clinica->id(), 0u);
        openbox.setStandardOutputFile(QProcess::nullDevice());
        openbox.setStandardErrorFile(QProcess::nullDevice());
        openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(openbox.waitForStarted(10000)) << "openbox did not start";
        ASSERT_TRUE(esperar_ate([&] { return empilhamento_x11().contains(clinica->id()); }, 15000))
            << "openbox did not take the clinic window over";
    }
    void TearDown() override {
        // Every connection to the display goes before the display itself.
        ponte_.reset();
        clinica.reset();
        if (openbox.state() != QProcess::NotRunning) {
            openbox.terminate();
            if (!openbox.waitForFinished(5000)) openbox.kill();
            openbox.waitForFinished(5000);
        }
        servidor.reset();
    }

    BaseComCalculadora base{"janela", false};
    std::unique_ptr<ServidorX> servidor;
    std::unique_ptr<JanelaX11> clinica;
    QProcess openbox;
    std::unique_ptr<ExeBridge> ponte_ = std::make_unique<ExeBridge>([this] { return base.exe(); });
    ExeBridge& ponte = *ponte_;
};

}  // namespace

// Docked, the calculator is kept above the clinic window: the click that activates the clinic
// window leaves it in view. Without an owner the same click hides it, which is what the
// owner is for.
TEST_F(Acima, CliqueNaClinicaNaoEscondeACalculadoraAncorada) {
    for (const bool com_dona : {true, false}) {
        SCOPED_TRACE(com_dona ? "with the clinic window as owner" : "without an owner");
        ponte.janela_dona = [&]() -> plataforma::JanelaId { return com_dona ? clinica->id() : 0; };
        ponte.iniciar(280, 0, 900, 760);
        ASSERT_TRUE(ponte.hwnd);
        const std::uint64_t calculadora = *ponte.hwnd;
        ASSERT_TRUE(esperar_ate([&] { return empilhamento_x11().contains(calculadora); }));

        ativar_x11(clinica->id());
        ASSERT_TRUE(esperar_ate([&] { return janela_ativa_x11() == clinica->id(); }));
        if (com_dona)
            EXPECT_TRUE(empilhada_sobre(calculadora, clinica->id()));
        else
            EXPECT_TRUE(esperar_ate([&] { return empilhada_sobre(clinica->id(), calculadora); }));
        ponte.encerrar();
        ASSERT_TRUE(esperar_ate([&] { return !empilhamento_x11().contains(calculadora); }));
    }
}

// "Abrir centralizada" on a calculator that went behind the clinic window (no owner here, so
// only the raise can bring it back) puts it in front and gives it the focus.
TEST_F(Acima, AbrirCentralizadaTrazParaFrente) {
    ponte.iniciar();
    ASSERT_TRUE(ponte.hwnd);
    const std::uint64_t calculadora = *ponte.hwnd;
    ativar_x11(clinica->id());
    ASSERT_TRUE(esperar_ate([&] { return empilhada_sobre(clinica->id(), calculadora); }));

    ponte.iniciar();
    EXPECT_EQ(*ponte.hwnd, calculadora) << "the running calculator is placed again, not a new one started";
    EXPECT_TRUE(esperar_ate([&] { return empilhada_sobre(calculadora, clinica->id()); }));
    EXPECT_TRUE(esperar_ate([&] { return janela_ativa_x11() == calculadora; }));
}

// "Abrir centralizada" on a calculator the user minimised finds its window at once and brings
// it back on screen, in front. The search is kept short: a window it cannot see would
// otherwise be waited for until the search gives up.
TEST_F(Acima, AbrirCentralizadaRestauraACalculadoraMinimizada) {
    ponte.iniciar();
    ASSERT_TRUE(ponte.hwnd);
    const std::uint64_t calculadora = *ponte.hwnd;
    minimizar_x11(calculadora);
    ASSERT_TRUE(esperar_ate([&] { return !visivel_x11(calculadora); })) << "openbox did not minimise it";

    ponte.espera_maxima = std::chrono::milliseconds(1500);
    QElapsedTimer t;
    t.start();
    ASSERT_NO_THROW(ponte.iniciar());
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(*ponte.hwnd, calculadora);
    EXPECT_TRUE(esperar_ate([&] { return visivel_x11(calculadora); }));
    EXPECT_TRUE(esperar_ate([&] { return janela_ativa_x11() == calculadora; }));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
