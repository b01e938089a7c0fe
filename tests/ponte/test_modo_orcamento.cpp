// The budget mode of the clinic program on a real X display: the calculator docked beside
// the side menu, kept docked on resizes of the budget screen, and ended with the mode, the
// explicit close and the program's stop. Runs against the stand-in calculator and, when it
// has been built, against the real Quelvara.
#include "apoio_ponte.h"
#include "clinica_desktop/main_app.h"
#include "x11_teste.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>

using namespace ponte_teste;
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

QString quelvara_real() { return QStringLiteral(QUELVARA_REAL_DIR) + QStringLiteral("/Quelvara"); }

// A clinic program on a temporary base whose calculator is the stand-in (or the real one).
class ModoOrcamento : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (real() && !QFileInfo(quelvara_real()).isExecutable()) GTEST_SKIP() << "Quelvara não foi construído";
        base = std::make_unique<BaseComCalculadora>("janela");
        if (real()) {
            base->remover(QStringLiteral("bin/odonto_orcamento"));
            apoio::copiar_arvore(QStringLiteral(QUELVARA_REAL_DIR), base->pasta_calculadora());
            QFile::setPermissions(base->exe(), QFile::permissions(base->exe()) | QFileDevice::ExeOwner);
        }
        app = std::make_unique<MainApp>(base->caminho());
        app->iniciar();
        apoio::esperar(500);  // past the maximising of the start
        janela({0, 0, 1180, 760});
    }
    void TearDown() override {
        if (app) app->on_stop();
    }
    bool real() const { return GetParam(); }

    void janela(const QRect& r) {
        app->janela()->showNormal();
        app->janela()->setGeometry(r);
        ASSERT_TRUE(esperar_ate([&] { return app->janela()->geometry() == r; }, 3000))
            << "janela em " << app->janela()->geometry().x() << "," << app->janela()->geometry().width();
        apoio::esperar(50);
    }
    // Turns the mode on and waits for the docked start of the next frame.
    QString ligar() {
        CaptureStdout();
        app->set_modo_orcamento(true);
        esperar_ate([&] { return app->exe_bridge.hwnd.has_value(); }, 15000);
        apoio::esperar(50);
        return QString::fromStdString(GetCapturedStdout());
    }
    // The side menu's calculator panel ("Calculadora aberta ao lado") is showing.
    bool painel_visivel() const {
        QWidget* p = app->_w(QStringLiteral("menupage"), QStringLiteral("painel_orcamento_menu"));
        return p && !p->isHidden();
    }
    QRect calculadora() const {
        return app->exe_bridge.hwnd ? geometria_x11(*app->exe_bridge.hwnd) : QRect();
    }
    // Waits for the calculator's window to reach `r` (the real calculator may settle late).
    void conferir_calculadora(const QRect& r) {
        esperar_ate([&] { return calculadora() == r; }, 1500);
        const QRect c = calculadora();
        EXPECT_EQ(c, r) << c.x() << "," << c.y() << " " << c.width() << "x" << c.height();
    }

    std::unique_ptr<BaseComCalculadora> base;
    std::unique_ptr<MainApp> app;
};

}  // namespace

TEST_P(ModoOrcamento, LigarAncoraAoLadoDoMenuComLarguraMinima) {
    struct Caso {
        QRect janela;
        QRect calculadora;
    };
    // The docked start never makes the calculator narrower than 900 nor lower than 650.
    for (const Caso& c : {Caso{{0, 0, 1180, 760}, {280, 0, 900, 760}}, Caso{{0, 0, 1000, 700}, {280, 0, 900, 700}},
                          Caso{{40, 30, 1500, 900}, {320, 30, 1220, 900}}}) {
        janela(c.janela);
        const QString log = ligar();
        ASSERT_TRUE(app->exe_bridge.hwnd) << log.toStdString();
        EXPECT_TRUE(app->_orcamento_ativo);
        conferir_calculadora(c.calculadora);
        EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Quelvara iniciado com tamanho ajustado\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("===== FIM DEBUG =====\n")));
        EXPECT_TRUE(log.contains(QStringLiteral("Menu lateral: largura 280")));

        CaptureStdout();
        app->set_modo_orcamento(false);
        EXPECT_TRUE(QString::fromStdString(GetCapturedStdout()).contains(QStringLiteral("[EXE] Quelvara encerrado\n")));
        EXPECT_TRUE(esperar_ate([&] { return processos_do_programa(base->exe()).isEmpty(); }, 3000));
        EXPECT_FALSE(app->exe_bridge.pid);
    }
}

TEST_P(ModoOrcamento, LigarDuasVezesIniciaUmaSo) {
    ligar();
    const auto pid = app->exe_bridge.pid;
    CaptureStdout();
    app->set_modo_orcamento(true);
    apoio::esperar(400);
    EXPECT_EQ(GetCapturedStdout(), "");  // a repeated call does nothing at all
    EXPECT_EQ(app->exe_bridge.pid, pid);
    EXPECT_EQ(processos_do_programa(base->exe()).size(), 1);
}

TEST_P(ModoOrcamento, MoverOuRedimensionarReancoraSoNaTelaDeOrcamento) {
    app->mudar_tela(QStringLiteral("orcamentopage"));
    ligar();
    conferir_calculadora({280, 0, 900, 760});
    janela({0, 0, 1920, 1040});
    conferir_calculadora({280, 0, 1640, 1040});

    // Without minimums: after a resize the docked calculator may be narrower than 900.
    janela({10, 10, 1000, 640});
    conferir_calculadora({290, 10, 720, 640});
    // Moved without a change of size (as a window put back from maximised may report it).
    janela({100, 60, 1000, 640});
    conferir_calculadora({380, 60, 720, 640});
    janela({10, 10, 1000, 640});
    conferir_calculadora({290, 10, 720, 640});

    app->mudar_tela(QStringLiteral("fichapage"));
    janela({0, 0, 1300, 800});
    apoio::esperar(300);
    EXPECT_EQ(calculadora(), QRect(290, 10, 720, 640));
}

TEST_P(ModoOrcamento, OnStopNaoDeixaCalculadoraRodando) {
    ligar();
    const auto pid = *app->exe_bridge.pid;
    app->on_stop();
    EXPECT_TRUE(esperar_fim(pid, 3000));
    EXPECT_TRUE(processos_do_programa(base->exe()).isEmpty());
}

// Opened centred, then docked by the next resize made while the budget screen shows.
TEST_P(ModoOrcamento, AbertaCentralizadaVaiParaAAncoraNoResize) {
    app->mudar_tela(QStringLiteral("orcamentopage"));
    CaptureStdout();
    app->abrir_app_orcamento();
    esperar_ate([&] { return app->exe_bridge.hwnd.has_value(); }, 15000);
    const QString log = QString::fromStdString(GetCapturedStdout());
    EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Quelvara aberto e ancorado corretamente.\n"))) << log.toStdString();
    EXPECT_FALSE(app->_orcamento_ativo);
    const QRect c = calculadora();
    const QSize tela = tamanho_tela_x11();
    EXPECT_EQ(c.x(), (tela.width() - c.width()) / 2);
    EXPECT_EQ(c.y(), (tela.height() - c.height()) / 2);

    janela({0, 0, 1200, 700});
    conferir_calculadora({280, 0, 920, 700});
}

INSTANTIATE_TEST_SUITE_P(Calculadora, ModoOrcamento, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Real" : "Substituta"; });

// Cases that need a calculator behaving badly: the stand-in only.
class ModoOrcamentoFalhas : public ModoOrcamento {};

TEST_P(ModoOrcamentoFalhas, ArquivoAusenteRegistraEManteOModo) {
    base->remover(QStringLiteral("bin/odonto_orcamento/Quelvara"));
    CaptureStdout();
    app->set_modo_orcamento(true);
    apoio::esperar(200);
    const QString log = QString::fromStdString(GetCapturedStdout());
    EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Erro ao iniciar Orçamento: Executável não encontrado:\n%1\n").arg(base->exe())))
        << log.toStdString();
    EXPECT_TRUE(app->_orcamento_ativo);
    EXPECT_FALSE(app->exe_bridge.pid);
    EXPECT_FALSE(painel_visivel());
}

// The menu's panel offers to close a calculator only while one really runs: after a start,
// not after it ended by itself, nor once the mode is off. A calculator closed by its own
// window turns the budget mode and its switch off, so switching on starts a new one.
TEST_P(ModoOrcamentoFalhas, PainelDoMenuSoComCalculadoraRodando) {
    EXPECT_FALSE(painel_visivel());
    auto* chave = app->w<QAbstractButton>(QStringLiteral("orcamentopage"), QStringLiteral("chk_modo_orcamento"));
    ASSERT_TRUE(chave);
    chave->setChecked(true);  // the switch itself turns the mode on
    esperar_ate([&] { return app->exe_bridge.hwnd.has_value(); }, 15000);
    EXPECT_TRUE(painel_visivel());
    const auto primeiro = *app->exe_bridge.pid;
    CaptureStdout();
    ::kill(static_cast<pid_t>(primeiro), SIGTERM);
    EXPECT_TRUE(esperar_ate([&] { return !painel_visivel(); }, 3000));
    EXPECT_TRUE(QString::fromStdString(GetCapturedStdout()).contains(QStringLiteral("[EXE] Quelvara fechado na própria janela\n")));
    EXPECT_FALSE(app->_orcamento_ativo);
    EXPECT_FALSE(chave->isChecked());

    chave->setChecked(true);
    esperar_ate([&] { return app->exe_bridge.pid && *app->exe_bridge.pid != primeiro && app->exe_bridge.hwnd; }, 15000);
    ASSERT_TRUE(app->exe_bridge.pid);
    EXPECT_NE(*app->exe_bridge.pid, primeiro);
    EXPECT_TRUE(painel_visivel());
    app->set_modo_orcamento(false);
    ligar();
    EXPECT_TRUE(painel_visivel());
    app->set_modo_orcamento(false);
    EXPECT_FALSE(painel_visivel());
}

TEST_P(ModoOrcamentoFalhas, DesligarEncerraTudoQueACalculadoraIniciou) {
    base->comportamento("netos");
    ligar();
    esperar_ate([&] { return processos_do_programa(base->exe()).size() == 3; }, 3000);
    const auto arvore = processos_do_programa(base->exe());
    ASSERT_EQ(arvore.size(), 3);
    app->set_modo_orcamento(false);
    for (long long pid : arvore) EXPECT_TRUE(esperar_fim(pid, 3000)) << pid;
    app->set_modo_orcamento(false);  // off twice: nothing more to end
}

TEST_P(ModoOrcamentoFalhas, JanelaQueNuncaApareceDaErroDepoisDeDezSegundos) {
    base->comportamento("nunca");
    CaptureStdout();
    QElapsedTimer t;
    t.start();
    app->set_modo_orcamento(true);
    esperar_ate([&] { return t.elapsed() > 500 && !app->exe_bridge.hwnd && app->exe_bridge.pid; }, 1000);
    apoio::esperar(100);  // the deferred start runs (and blocks) here
    const qint64 decorrido = t.elapsed();
    const QString log = QString::fromStdString(GetCapturedStdout());
    EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Erro ao iniciar Orçamento: Janela do Quelvara não encontrada após espera estendida\n")))
        << log.toStdString();
    EXPECT_GE(decorrido, 9800);
    EXPECT_LE(decorrido, 13000);
    // The calculator keeps running until the next end.
    ASSERT_TRUE(app->exe_bridge.pid);
    const auto pid = *app->exe_bridge.pid;
    EXPECT_TRUE(vivo(pid));
    EXPECT_FALSE(painel_visivel());
    CaptureStdout();
    app->fechar_orcamento();
    EXPECT_TRUE(QString::fromStdString(GetCapturedStdout()).contains(QStringLiteral("[EXE] Quelvara fechado pelo usuário\n")));
    EXPECT_TRUE(esperar_fim(pid, 3000));
    EXPECT_FALSE(app->_orcamento_ativo);
}

// The forced end keeps the mode on: switching on again does nothing until the mode has been
// switched off and on.
TEST_P(ModoOrcamentoFalhas, FimForcadoMantemOModo) {
    ligar();
    const auto primeiro = *app->exe_bridge.pid;
    app->_encerrar_exe_definitivo();
    EXPECT_TRUE(esperar_fim(primeiro, 3000));
    EXPECT_TRUE(app->_orcamento_ativo);
    app->set_modo_orcamento(true);
    apoio::esperar(300);
    EXPECT_FALSE(app->exe_bridge.pid);
    app->set_modo_orcamento(false);
    ligar();
    ASSERT_TRUE(app->exe_bridge.pid);
    EXPECT_NE(*app->exe_bridge.pid, primeiro);
}

TEST_P(ModoOrcamentoFalhas, JanelaQueSumiuRegistraFalhaNoResize) {
    base->comportamento("some 800");
    app->mudar_tela(QStringLiteral("orcamentopage"));
    ligar();
    ASSERT_TRUE(app->exe_bridge.hwnd);
    esperar_ate([&] { return calculadora().isEmpty(); }, 3000);
    CaptureStdout();
    janela({0, 0, 1100, 700});
    const QString log = QString::fromStdString(GetCapturedStdout());
    EXPECT_TRUE(log.contains(QStringLiteral("[EXE] Falha ao atualizar posição: A janela não existe mais\n"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Calculadora, ModoOrcamentoFalhas, testing::Values(false),
                         [](const testing::TestParamInfo<bool>&) { return "Substituta"; });
