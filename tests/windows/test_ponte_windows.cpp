// The calculator bridge on Windows (run under Wine): the real Quelvara.exe found among the
// top-level windows, restored, docked, followed and ended through the Win32 calls, alone and
// from the clinic program's budget mode; a stand-in calculator for the process tree and a
// window that vanishes. Window rectangles and process lives are read here with the system's
// own calls, not through the code under test.
#include "apoio.h"
#include "clinica_desktop/exe_bridge.h"
#include "clinica_desktop/main_app.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <windows.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

bool esperar_ate(const std::function<bool()>& condicao, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms) return false;
        apoio::esperar(20);
    }
    return true;
}

HWND hwnd(plataforma::JanelaId j) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(j)); }

QRect retangulo(plataforma::JanelaId j) {
    RECT r{};
    if (!GetWindowRect(hwnd(j), &r)) return {};
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QString texto(const QRect& r) {
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool vivo(long long pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h) return false;
    const bool rodando = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return rodando;
}

bool esperar_fim(long long pid, int ms) { return esperar_ate([&] { return !vivo(pid); }, ms); }

QString quelvara_real_dir() { return QStringLiteral(QUELVARA_REAL_DIR); }

// A resource base whose bin/odonto_orcamento holds the real calculator's folder (program,
// DLLs, plugins, resources) or the stand-in with its behaviour file.
class Base : public apoio::BaseTemporaria {
public:
    explicit Base(bool real, const QByteArray& comportamento = "janela") : apoio::BaseTemporaria(real) {
        QDir().mkpath(pasta());
        if (real) {
            apoio::copiar_arvore(quelvara_real_dir(), pasta());
        } else {
            QFile::copy(QStringLiteral(QUELVARA_FALSO), exe());
            escrever(QStringLiteral("bin/odonto_orcamento/comportamento.txt"), comportamento);
        }
    }
    QString pasta() const { return em(QStringLiteral("bin/odonto_orcamento")); }
    QString exe() const { return pasta() + QStringLiteral("/Quelvara.exe"); }
    // The stand-in's processes that are still alive (each leaves its mark file).
    QList<long long> processos_vivos() const {
        QList<long long> saida;
        for (const QString& n : QDir(pasta()).entryList({QStringLiteral("processo_*")}, QDir::Files)) {
            const long long pid = n.mid(9).toLongLong();
            if (vivo(pid)) saida << pid;
        }
        return saida;
    }
};

ExeBridge ponte_para(const Base& base) {
    return ExeBridge([exe = base.exe()] { return exe; });
}

QSize tela() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace

// The real calculator docked at a rectangle, kept above the window it works beside, followed
// on a move, restored from minimised by the next placement, opened centred (160 pixels
// taller), and ended with the bridge.
TEST(PonteWindows, CalculadoraRealAncoradaSeguidaRestauradaECentralizada) {
    ASSERT_TRUE(QFileInfo(quelvara_real_dir() + QStringLiteral("/Quelvara.exe")).isFile()) << "Quelvara.exe não foi construído";
    Base base(true);
    QWidget dona;
    dona.setGeometry(0, 0, 1180, 760);
    dona.show();
    ExeBridge ponte = ponte_para(base);
    ponte.janela_dona = [&dona] { return static_cast<plataforma::JanelaId>(dona.winId()); };

    CaptureStdout();
    ponte.iniciar(280, 0, 900, 760);
    const QString log = QString::fromStdString(GetCapturedStdout());
    ASSERT_TRUE(ponte.pid && ponte.hwnd) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Aguardando janela do PID %1\n").arg(*ponte.pid))) << log.toStdString();
    DWORD dono = 0;
    GetWindowThreadProcessId(hwnd(*ponte.hwnd), &dono);
    EXPECT_EQ(static_cast<long long>(dono), *ponte.pid);
    EXPECT_EQ(GetWindow(hwnd(*ponte.hwnd), GW_OWNER), reinterpret_cast<HWND>(dona.winId()));
    EXPECT_TRUE(IsWindowVisible(hwnd(*ponte.hwnd)));
    // The real calculator centres itself on its first frame: the placement must outlast it.
    apoio::esperar(800);
    EXPECT_EQ(retangulo(*ponte.hwnd), QRect(280, 0, 900, 760)) << texto(retangulo(*ponte.hwnd)).toStdString();

    ponte.mover_redimensionar(300, 10, 1000, 700);
    EXPECT_EQ(retangulo(*ponte.hwnd), QRect(300, 10, 1000, 700)) << texto(retangulo(*ponte.hwnd)).toStdString();

    ShowWindow(hwnd(*ponte.hwnd), SW_MINIMIZE);
    ASSERT_TRUE(esperar_ate([&] { return IsIconic(hwnd(*ponte.hwnd)) != 0; }, 3000));
    const auto pid = *ponte.pid;
    ponte.iniciar(280, 0, 900, 760);
    EXPECT_EQ(*ponte.pid, pid);  // placed again, never a second calculator
    EXPECT_FALSE(IsIconic(hwnd(*ponte.hwnd)));
    EXPECT_EQ(retangulo(*ponte.hwnd), QRect(280, 0, 900, 760)) << texto(retangulo(*ponte.hwnd)).toStdString();

    CaptureStdout();
    ponte.iniciar();
    const QString log_centro = QString::fromStdString(GetCapturedStdout());
    const QRect c = retangulo(*ponte.hwnd);
    EXPECT_EQ(c.size(), QSize(900, 760 + ExeBridge::ALTURA_EXTRA)) << texto(c).toStdString();
    EXPECT_EQ(c.x(), (tela().width() - c.width()) / 2);
    EXPECT_EQ(c.y(), (tela().height() - c.height()) / 2);
    EXPECT_TRUE(log_centro.contains(QStringLiteral("[EXE] Janela centralizada em (%1, %2)\n").arg(c.x()).arg(c.y())))
        << log_centro.toStdString();

    CaptureStdout();
    ponte.encerrar();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_TRUE(esperar_fim(pid, 3000));
    EXPECT_FALSE(ponte.pid || ponte.process || ponte.hwnd);
}

// The end takes the calculator and every process it started, at any depth.
TEST(PonteWindows, EncerrarMataAArvoreInteira) {
    Base base(false, "netos");
    ExeBridge ponte = ponte_para(base);
    ponte.iniciar(0, 0, 500, 400);
    ASSERT_TRUE(esperar_ate([&] { return base.processos_vivos().size() == 3; }, 5000)) << base.processos_vivos().size();
    const auto arvore = base.processos_vivos();
    EXPECT_TRUE(arvore.contains(*ponte.pid));
    ponte.encerrar();
    for (long long pid : arvore) EXPECT_TRUE(esperar_fim(pid, 3000)) << pid;
    EXPECT_FALSE(ponte.pid);
}

// Stand-ins behaving badly: one that exits at once fails the start without the whole wait;
// a window that vanished makes a move fail with the bridge's message.
TEST(PonteWindows, CalculadoraQueSaiOuJanelaQueSome) {
    {
        Base base(false, "sair");
        ExeBridge ponte = ponte_para(base);
        QElapsedTimer t;
        t.start();
        try {
            ponte.iniciar();
            ADD_FAILURE() << "iniciou";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Quelvara encerrou antes de abrir a janela");
        }
        EXPECT_LT(t.elapsed(), 5000);
    }
    {
        Base base(false, "some 500");
        ExeBridge ponte = ponte_para(base);
        ponte.iniciar(0, 0, 500, 400);
        ASSERT_TRUE(ponte.hwnd);
        ASSERT_TRUE(esperar_ate([&] { return !IsWindow(hwnd(*ponte.hwnd)); }, 3000));
        try {
            ponte.mover_redimensionar(5, 5, 300, 300);
            ADD_FAILURE() << "moveu uma janela que não existe";
        } catch (const plataforma::ErroJanela&) {
        }
        ponte.encerrar();
    }
}

// The clinic program's budget mode with the real calculator: docked right of the side menu
// over the window's content area (never narrower than 900), following the
// window while the budget screen shows, and ended with the mode and with the program.
TEST(PonteWindows, ModoOrcamentoAncoraESegueACalculadoraReal) {
    ASSERT_TRUE(QFileInfo(quelvara_real_dir() + QStringLiteral("/Quelvara.exe")).isFile()) << "Quelvara.exe não foi construído";
    Base base(true);
    MainApp app(base.caminho());
    app.iniciar();
    apoio::esperar(500);  // past the maximising of the start
    const auto janela = [&](const QRect& r) {
        app.janela()->showNormal();
        app.janela()->setGeometry(r);
        EXPECT_TRUE(esperar_ate([&] { return app.janela()->geometry() == r; }, 3000))
            << texto(app.janela()->geometry()).toStdString();
        apoio::esperar(50);
    };
    const auto calculadora = [&] { return app.exe_bridge.hwnd ? retangulo(*app.exe_bridge.hwnd) : QRect(); };
    const auto conferir = [&](const QRect& r) {
        esperar_ate([&] { return calculadora() == r; }, 2000);
        EXPECT_EQ(calculadora(), r) << texto(calculadora()).toStdString();
    };

    app.mudar_tela(QStringLiteral("orcamentopage"));
    janela({40, 30, 1000, 700});
    CaptureStdout();
    app.set_modo_orcamento(true);
    esperar_ate([&] { return app.exe_bridge.hwnd.has_value(); }, 20000);
    const QString log = QString::fromStdString(GetCapturedStdout());
    ASSERT_TRUE(app.exe_bridge.hwnd) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Quelvara iniciado com tamanho ajustado\n"))) << log.toStdString();
    const QRect g = app.janela()->geometry();
    conferir({g.x() + 280, g.y(), 900, 700});
    EXPECT_EQ(GetWindow(hwnd(*app.exe_bridge.hwnd), GW_OWNER), reinterpret_cast<HWND>(app.janela()->winId()));

    // Following the window on the budget screen (after a resize it may be narrower than 900).
    janela({10, 20, 1300, 800});
    const QRect g2 = app.janela()->geometry();
    conferir({g2.x() + 280, g2.y(), g2.width() - 280, g2.height()});

    const auto primeiro = *app.exe_bridge.pid;
    CaptureStdout();
    app.set_modo_orcamento(false);
    EXPECT_TRUE(QString::fromStdString(GetCapturedStdout()).contains(QStringLiteral("[EXE] Quelvara encerrado\n")));
    EXPECT_TRUE(esperar_fim(primeiro, 3000));

    app.set_modo_orcamento(true);
    esperar_ate([&] { return app.exe_bridge.hwnd.has_value(); }, 20000);
    ASSERT_TRUE(app.exe_bridge.pid);
    const auto segundo = *app.exe_bridge.pid;
    EXPECT_NE(segundo, primeiro);
    app.on_stop();
    EXPECT_TRUE(esperar_fim(segundo, 3000));
}
