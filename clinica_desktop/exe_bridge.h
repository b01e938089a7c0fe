#pragma once

// The bridge to the budget calculator Quelvara: it starts the calculator as a child process,
// finds its top-level window, places it (docked at a rectangle or centred on the screen)
// and ends the calculator with every process it started. Nothing else passes between the
// two programs.

#include "clinica_desktop/plataforma/janelas.h"
#include "clinica_desktop/plataforma/processos.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The calculator's program file name on this platform ("Quelvara.exe" on Windows).
QString nome_executavel_quelvara();

// The arithmetic of docking the calculator beside the clinic window. Qt measures the clinic
// window in logical pixels; the window system places the calculator in the screen's own
// (physical) pixels, which differ by the screen's scale (1.5 at 150 %). Everything is worked
// out in logical pixels and converted once, at the end.
namespace ancora {

// A screen as Qt describes it: its rectangle and the part of it left by panels and the
// taskbar, both in logical pixels (the top-left corner is the same in both kinds of pixel),
// and how many physical pixels one logical pixel takes.
struct Tela {
    plataforma::Retangulo geometria;
    plataforma::Retangulo disponivel;
    double escala = 1.0;
};

// `logico`, on `tela`, in the screen's physical pixels, as Qt itself maps its windows.
plataforma::Retangulo em_pixels_fisicos(const plataforma::Retangulo& logico, const Tela& tela);

// The calculator's rectangle, in logical pixels: right of the side menu (`largura_menu`),
// over the rest of `janela` (the clinic window's content area). With `minimo` it is grown to
// that least size, but never past the bottom or right edge of the screen's available area,
// so its buttons stay reachable.
plataforma::Retangulo ao_lado_do_menu(const plataforma::Retangulo& janela, int largura_menu, const Tela& tela,
                                      std::optional<plataforma::Retangulo> minimo = std::nullopt);

// The clinic window's least content size: `desejado`, cut down to what fits in the screen's
// available area once the window's frame (`moldura`: the frame's extra width and height) is
// added. At 1600x900 and 150 % the screen has about 570 logical pixels of height to give.
plataforma::Retangulo tamanho_minimo(const plataforma::Retangulo& desejado, const plataforma::Retangulo& moldura,
                                     const Tela& tela);

}  // namespace ancora

class ExeBridge {
public:
    // Width of the clinic window's side menu: the docked calculator starts this far right.
    static constexpr int LARGURA_MENU = 280;
    // Least size of the calculator's window when the budget mode starts it.
    static constexpr int LARGURA_MIN_APP = 900;
    static constexpr int ALTURA_MIN_APP = 650;
    // Added to the calculator window's height at every centred placement.
    static constexpr int ALTURA_EXTRA = 160;

    // `caminho_exe` gives the calculator's program path when a start needs it.
    explicit ExeBridge(std::function<QString()> caminho_exe);
    // Ends the calculator: it never outlives the bridge.
    ~ExeBridge();
    ExeBridge(const ExeBridge&) = delete;
    ExeBridge& operator=(const ExeBridge&) = delete;

    // Starts the calculator unless it already runs, then places its window: at `r` when
    // given, else centred (and ALTURA_EXTRA taller). Raises std::runtime_error on failure,
    // with a message for the log; a calculator whose window is not found keeps running.
    void iniciar(std::optional<plataforma::Retangulo> r = std::nullopt);
    void iniciar(int x, int y, int largura, int altura) { iniciar(plataforma::Retangulo{x, y, largura, altura}); }

    // Moves and resizes the calculator's window, if a running calculator's window is known.
    void mover_redimensionar(int x, int y, int largura, int altura);

    // Kills the calculator's process tree and forgets it. Never raises, logs nothing.
    void encerrar() noexcept;
    // The same end, logging a failed kill.
    void encerrar_forcado() noexcept;

    // The clinic window the calculator is kept above (0 or unset: none). Read at every
    // placement, so the calculator never hides behind the window it works beside.
    std::function<plataforma::JanelaId()> janela_dona;

    // The calculator this bridge started; all empty when there is none.
    std::unique_ptr<plataforma::Processo> process;
    std::optional<plataforma::Pid> pid;
    std::optional<plataforma::JanelaId> hwnd;

    // Limits of the window search.
    std::chrono::milliseconds espera_maxima{10000};
    std::chrono::milliseconds intervalo{200};
    // After placing, the window must keep the rectangle this long in a row; it is placed
    // again whenever it moves away meanwhile (see _colocar_e_confirmar).
    std::chrono::milliseconds confirmacao{300};

    plataforma::Janelas& janelas();

private:
    void _posicionar(const std::optional<plataforma::Retangulo>& r);
    void _colocar_e_confirmar(plataforma::JanelaId janela, const plataforma::Retangulo& alvo, bool mostrar);
    void _encerrar(bool logar) noexcept;

    std::function<QString()> m_caminho_exe;
    std::unique_ptr<plataforma::Janelas> m_janelas;  // opened on first use
};
