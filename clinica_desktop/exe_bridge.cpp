#include "clinica_desktop/exe_bridge.h"

#include "comum/log.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

QString nome_executavel_quelvara() {
#if defined(_WIN32)
    return QStringLiteral("Quelvara.exe");
#else
    return QStringLiteral("Quelvara");
#endif
}

namespace ancora {

plataforma::Retangulo em_pixels_fisicos(const plataforma::Retangulo& logico, const Tela& tela) {
    // Positions scale about the screen's corner, sizes on their own, each rounded once.
    const auto escalar = [&](int v) { return static_cast<int>(std::lround(v * tela.escala)); };
    const int ox = tela.geometria.x, oy = tela.geometria.y;
    return {ox + escalar(logico.x - ox), oy + escalar(logico.y - oy), escalar(logico.largura),
            escalar(logico.altura)};
}

plataforma::Retangulo ao_lado_do_menu(const plataforma::Retangulo& janela, int largura_menu, const Tela& tela,
                                      std::optional<plataforma::Retangulo> minimo) {
    plataforma::Retangulo r{janela.x + largura_menu, janela.y, janela.largura - largura_menu, janela.altura};
    if (!minimo) return r;
    r.largura = std::max(r.largura, minimo->largura);
    r.altura = std::max(r.altura, minimo->altura);
    const plataforma::Retangulo& area = tela.disponivel;
    if (area.largura > 0 && area.altura > 0) {
        r.largura = std::min(r.largura, area.x + area.largura - r.x);
        r.altura = std::min(r.altura, area.y + area.altura - r.y);
    }
    // A window further right or lower than the screen keeps a size the window system takes.
    r.largura = std::max(r.largura, 1);
    r.altura = std::max(r.altura, 1);
    return r;
}

plataforma::Retangulo tamanho_minimo(const plataforma::Retangulo& desejado, const plataforma::Retangulo& moldura,
                                     const Tela& tela) {
    plataforma::Retangulo r{0, 0, desejado.largura, desejado.altura};
    const plataforma::Retangulo& area = tela.disponivel;
    if (area.largura > 0 && area.altura > 0) {
        r.largura = std::clamp(area.largura - moldura.largura, 1, r.largura);
        r.altura = std::clamp(area.altura - moldura.altura, 1, r.altura);
    }
    return r;
}

}  // namespace ancora

ExeBridge::ExeBridge(std::function<QString()> caminho_exe) : m_caminho_exe(std::move(caminho_exe)) {}

ExeBridge::~ExeBridge() { encerrar(); }

plataforma::Janelas& ExeBridge::janelas() {
    if (!m_janelas) m_janelas = std::make_unique<plataforma::Janelas>();
    return *m_janelas;
}

void ExeBridge::iniciar(std::optional<plataforma::Retangulo> r) {
    // Never more than one calculator per bridge: a running one is only placed again.
    if (process && process->rodando()) {
        _posicionar(r);
        return;
    }
    const QString exe = m_caminho_exe ? m_caminho_exe() : QString();
    const QFileInfo info(exe);
    if (exe.isEmpty() || !info.isFile())
        throw std::runtime_error(QStringLiteral("Executável não encontrado:\n%1").arg(QDir::toNativeSeparators(info.absoluteFilePath())).toStdString());

    // A calculator that ended by itself is forgotten before the new one starts.
    process.reset();
    pid.reset();
    hwnd.reset();
    process = plataforma::Processo::iniciar(info.absoluteFilePath().toStdString(), info.absolutePath().toStdString());
    pid = process->pid();
    _posicionar(r);
}

void ExeBridge::_posicionar(const std::optional<plataforma::Retangulo>& r) {
    if (!process || !pid) return;
    comum::log_linha(QStringLiteral("[EXE] Aguardando janela do PID %1").arg(*pid));

    // Under Wayland the calculator's window belongs to no window system we can drive; it
    // stays where it opens.
    if (!janelas().disponivel() || QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        comum::log_linha(QStringLiteral("[EXE] Posicionamento de janela indisponível neste sistema"));
        return;
    }

    // The search sleeps on the calling thread: the calculator's window does not depend on
    // our event loop.
    const auto limite = std::chrono::steady_clock::now() + espera_maxima;
    plataforma::JanelaId achada = 0;
    for (;;) {
        achada = janelas().janela_visivel_do_processo(*pid);
        if (achada) break;
        // A calculator that has already ended will never show a window: stop waiting.
        if (!process->rodando()) throw std::runtime_error("Quelvara encerrou antes de abrir a janela");
        if (std::chrono::steady_clock::now() >= limite) break;
        std::this_thread::sleep_for(intervalo);
    }
    if (!achada) throw std::runtime_error("Janela do Quelvara não encontrada após espera estendida");

    hwnd = achada;
    janelas().restaurar(achada);
    if (janela_dona) {
        if (const plataforma::JanelaId dona = janela_dona()) janelas().manter_acima_de(achada, dona);
    }

    if (r) {
        _colocar_e_confirmar(achada, *r, false);
        return;
    }
    const plataforma::Retangulo antes = janelas().retangulo(achada);
    _colocar_e_confirmar(achada, {antes.x, antes.y, antes.largura, antes.altura + ALTURA_EXTRA}, true);
    int tela_l = 0, tela_a = 0;
    janelas().tamanho_tela(tela_l, tela_a);
    const plataforma::Retangulo agora = janelas().retangulo(achada);
    const int x = static_cast<int>(std::floor((tela_l - agora.largura) / 2.0));
    const int y = static_cast<int>(std::floor((tela_a - agora.altura) / 2.0));
    _colocar_e_confirmar(achada, {x, y, agora.largura, agora.altura}, false);
    // Opened on purpose in the middle of the screen: in front, where the user looks.
    janelas().trazer_para_frente(achada);
    comum::log_linha(QStringLiteral("[EXE] Janela centralizada em (%1, %2)").arg(x).arg(y));
}

// The calculator's window is placed from outside while its program is still starting: the
// calculator centres itself on its first frame, and a window manager may apply a request of
// the calculator after ours. Either would silently undo the placement. So after placing,
// the rectangle is watched until it has held for `confirmacao` in a row, and placed again
// each time it moved away. A window manager that will not take the rectangle exactly (a
// window larger than the screen) settles on its own: what it settles on is accepted, and
// only a later change counts. A bounded number of new placements keeps a window that is
// being moved by someone else (the user) from holding the clinic program for long.
void ExeBridge::_colocar_e_confirmar(plataforma::JanelaId janela, const plataforma::Retangulo& alvo, bool mostrar) {
    constexpr int kMaxRecolocacoes = 5;
    constexpr auto kPasso = std::chrono::milliseconds(20);
    const auto colocar = [&] {
        if (mostrar) janelas().posicionar_e_mostrar(janela, alvo);
        else janelas().mover(janela, alvo);
    };
    colocar();
    plataforma::Retangulo firme = janelas().retangulo(janela);
    auto desde = std::chrono::steady_clock::now();
    int recolocacoes = 0;
    while (std::chrono::steady_clock::now() - desde < confirmacao) {
        std::this_thread::sleep_for(kPasso);
        if (janelas().retangulo(janela) == firme) continue;
        if (++recolocacoes > kMaxRecolocacoes) break;
        colocar();
        firme = janelas().retangulo(janela);
        desde = std::chrono::steady_clock::now();
    }
}

void ExeBridge::mover_redimensionar(int x, int y, int largura, int altura) {
    if (!hwnd || !process || !process->rodando()) return;
    janelas().mover(*hwnd, {x, y, largura, altura});
}

void ExeBridge::encerrar() noexcept { _encerrar(false); }

void ExeBridge::encerrar_forcado() noexcept { _encerrar(true); }

void ExeBridge::_encerrar(bool logar) noexcept {
    if (!pid) return;
    try {
        if (process && process->rodando()) {
            // The tree is listed before anything dies: once the calculator is gone its
            // children belong to the system and can no longer be traced back to it. Each
            // kill is tried even when an earlier one fails (a child that ended meanwhile),
            // so the calculator itself is always killed; the first failure is reported.
            std::string erro;
            for (plataforma::Pid filho : plataforma::descendentes(*pid)) {
                try {
                    plataforma::matar_processo(filho);
                } catch (const std::exception& e) {
                    if (erro.empty()) erro = e.what();
                }
            }
            try {
                process->matar();
            } catch (const std::exception& e) {
                if (erro.empty()) erro = e.what();
            }
            if (!erro.empty() && logar)
                comum::log_linha(QStringLiteral("[EXE] Erro ao matar processo: %1").arg(QString::fromStdString(erro)));
        }
    } catch (const std::exception& e) {
        if (logar) comum::log_linha(QStringLiteral("[EXE] Erro ao matar processo: %1").arg(QString::fromStdString(e.what())));
    } catch (...) {
        if (logar) comum::log_linha(QStringLiteral("[EXE] Erro ao matar processo: falha desconhecida"));
    }
    process.reset();
    hwnd.reset();
    pid.reset();
}
