// ExeBridge against a stand-in calculator on a real X display: start, window search,
// placement, move, and the end of the whole process tree.
#include "apoio_ponte.h"
#include "clinica_desktop/exe_bridge.h"
#include "x11_teste.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <signal.h>

using namespace ponte_teste;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

ExeBridge ponte_para(const BaseComCalculadora& base) {
    return ExeBridge([exe = base.exe()] { return exe; });
}

QString erro_de(ExeBridge& ponte, std::optional<plataforma::Retangulo> r = std::nullopt) {
    try {
        ponte.iniciar(r);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

TEST(ExeBridge, IniciaNoRetanguloDadoSemCrescer) {
    BaseComCalculadora base("janela", false);
    ExeBridge ponte = ponte_para(base);
    CaptureStdout();
    ponte.iniciar(300, 40, 700, 500);
    const QString log = QString::fromStdString(GetCapturedStdout());
    ASSERT_TRUE(ponte.pid && ponte.hwnd);
    EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Aguardando janela do PID %1\n").arg(*ponte.pid))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("centralizada")));
    EXPECT_EQ(geometria_x11(*ponte.hwnd), QRect(300, 40, 700, 500));

    ponte.mover_redimensionar(10, 20, 640, 480);
    EXPECT_EQ(geometria_x11(*ponte.hwnd), QRect(10, 20, 640, 480));
}

// A calculator that puts its window back at its own place shortly after the bridge placed
// it (as the real one does when it centres itself on its first frame) is placed again: the
// rectangle holds, docked and centred alike.
TEST(ExeBridge, ColocacaoDesfeitaPelaCalculadoraEhRefeita) {
    BaseComCalculadora base("janela recentra 60", false);
    const QSize tela = tamanho_tela_x11();
    for (const bool ancorada : {true, false}) {
        ExeBridge ponte = ponte_para(base);
        // Found the moment it appears, so the calculator's move comes after the placement.
        ponte.intervalo = std::chrono::milliseconds(2);
        ponte.confirmacao = std::chrono::milliseconds(1000);
        if (ancorada) ponte.iniciar(280, 0, 900, 760);
        else ponte.iniciar();
        const QRect r = geometria_x11(*ponte.hwnd);
        if (ancorada) EXPECT_EQ(r, QRect(280, 0, 900, 760));
        else EXPECT_EQ(r, QRect((tela.width() - 400) / 2, (tela.height() - 460) / 2, 400, 460));
        ponte.encerrar();
    }
}

// Every centred placement adds 160 pixels, also when the calculator already runs; a second
// start never starts a second calculator.
TEST(ExeBridge, CentralizaECrescePorColocacao) {
    BaseComCalculadora base("janela", false);
    ExeBridge ponte = ponte_para(base);
    const QSize tela = tamanho_tela_x11();
    QRect anterior;
    for (int vez = 0; vez < 2; ++vez) {
        CaptureStdout();
        ponte.iniciar();
        const QString log = QString::fromStdString(GetCapturedStdout());
        const QRect r = geometria_x11(*ponte.hwnd);
        EXPECT_EQ(r.x(), (tela.width() - r.width()) / 2);
        EXPECT_EQ(r.y(), (tela.height() - r.height()) / 2);
        EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Janela centralizada em (%1, %2)\n").arg(r.x()).arg(r.y())))
            << log.toStdString();
        // The stand-in opens 400 x 300 (plus the frame, under a window manager).
        if (vez == 0) {
            EXPECT_GE(r.height(), 300 + 160);
        } else {
            EXPECT_EQ(r.size(), anterior.size() + QSize(0, 160));
        }
        anterior = r;
    }
    EXPECT_EQ(processos_do_programa(base.exe()).size(), 1);
}

TEST(ExeBridge, ArquivoAusenteNaoIniciaNada) {
    BaseComCalculadora base("janela", false);
    base.remover(QStringLiteral("bin/odonto_orcamento/Quelvara"));
    ExeBridge ponte = ponte_para(base);
    EXPECT_EQ(erro_de(ponte), QStringLiteral("Executável não encontrado:\n") + base.exe());
    EXPECT_FALSE(ponte.pid || ponte.process || ponte.hwnd);
}

TEST(ExeBridge, ArquivoSemPermissaoDeExecutarDaErro) {
    BaseComCalculadora base("janela", false);
    QFile::setPermissions(base.exe(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ExeBridge ponte = ponte_para(base);
    EXPECT_TRUE(erro_de(ponte).contains(QStringLiteral("Permission denied")));
    EXPECT_FALSE(ponte.pid);
}

// A calculator that exits at once will never show a window: the start fails without
// holding the clinic program for the whole search.
TEST(ExeBridge, CalculadoraQueSaiLogoFalhaSemEsperarTudo) {
    BaseComCalculadora base("sair", false);
    ExeBridge ponte = ponte_para(base);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(erro_de(ponte), QStringLiteral("Quelvara encerrou antes de abrir a janela"));
    EXPECT_LT(t.elapsed(), 3000);
    // The next start sees it no longer runs and starts a new one.
    base.comportamento("janela");
    const auto antigo = *ponte.pid;
    ponte.iniciar(0, 0, 500, 400);
    EXPECT_NE(*ponte.pid, antigo);
}

TEST(ExeBridge, JanelaQueApareceTardeEhEncontrada) {
    BaseComCalculadora base("atraso 700", false);
    ExeBridge ponte = ponte_para(base);
    ponte.iniciar(100, 100, 600, 400);
    ASSERT_TRUE(ponte.hwnd);
    EXPECT_EQ(geometria_x11(*ponte.hwnd), QRect(100, 100, 600, 400));
}

TEST(ExeBridge, EncerrarMataAArvoreInteiraEZeraOEstado) {
    BaseComCalculadora base("netos", false);
    ExeBridge ponte = ponte_para(base);
    ponte.iniciar(0, 0, 500, 400);
    for (int i = 0; i < 200 && processos_do_programa(base.exe()).size() < 3; ++i) apoio::esperar(10);
    const auto arvore = processos_do_programa(base.exe());
    ASSERT_EQ(arvore.size(), 3);

    CaptureStdout();
    ponte.encerrar();
    EXPECT_EQ(GetCapturedStdout(), "");
    for (long long pid : arvore) EXPECT_TRUE(esperar_fim(pid, 2000)) << pid;
    EXPECT_FALSE(ponte.pid || ponte.process || ponte.hwnd);
    ponte.encerrar();  // nothing left: a second end does nothing
}

// The user closed the calculator (here: it died) before the end: nothing is killed, nothing
// is logged, and the bridge forgets it.
TEST(ExeBridge, EncerrarDepoisQueACalculadoraSumiuSoZera) {
    BaseComCalculadora base("janela", false);
    ExeBridge ponte = ponte_para(base);
    ponte.iniciar(0, 0, 500, 400);
    ::kill(static_cast<pid_t>(*ponte.pid), SIGKILL);
    ASSERT_TRUE(esperar_fim(*ponte.pid, 2000));
    ponte.mover_redimensionar(5, 5, 300, 300);  // no running calculator: nothing
    CaptureStdout();
    ponte.encerrar_forcado();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_FALSE(ponte.pid || ponte.process || ponte.hwnd);
}

TEST(ExeBridge, MoverUmaJanelaQueSumiuDaErro) {
    BaseComCalculadora base("some 800", false);
    ExeBridge ponte = ponte_para(base);
    ponte.iniciar(0, 0, 500, 400);
    for (int i = 0; i < 300 && !geometria_x11(*ponte.hwnd).isEmpty(); ++i) apoio::esperar(10);
    EXPECT_THROW(ponte.mover_redimensionar(5, 5, 300, 300), plataforma::ErroJanela);
    ponte.encerrar();
}

TEST(ExeBridge, DestruirAPonteEncerraACalculadora) {
    BaseComCalculadora base("janela", false);
    long long pid = 0;
    {
        ExeBridge ponte = ponte_para(base);
        ponte.iniciar(0, 0, 500, 400);
        pid = *ponte.pid;
    }
    EXPECT_TRUE(esperar_fim(pid, 2000));
}
