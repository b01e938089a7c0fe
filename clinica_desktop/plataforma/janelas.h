#pragma once
// Top-level windows of other processes: find the window of a process, restore it, read and
// change its outer rectangle, and the size of the primary screen. Win32 on Windows, Xlib
// under X11; elsewhere `disponivel()` is false and every other call raises. Free of Qt so
// the Windows implementation builds with a plain cross compiler.
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace plataforma {

// A window handle (HWND on Windows, the client window's XID under X11); 0 is none.
using JanelaId = std::uint64_t;

struct Retangulo {
    int x = 0;
    int y = 0;
    int largura = 0;
    int altura = 0;
    bool operator==(const Retangulo&) const = default;
};

// Raised when a window call fails (the window has gone, no window system); what() says why.
class ErroJanela : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Janelas {
public:
    Janelas();
    ~Janelas();
    Janelas(const Janelas&) = delete;
    Janelas& operator=(const Janelas&) = delete;

    // False where no window system can be reached (no X server, another desktop).
    bool disponivel() const;

    // The first visible top-level window, in the system's enumeration order, whose owning
    // process is `pid` (that process itself, not its children); 0 when there is none. A
    // minimised window counts as visible, as on Windows; one on screen comes first.
    JanelaId janela_visivel_do_processo(std::int64_t pid);
    // Makes a minimised or maximised window a normal one (ShowWindow SW_RESTORE).
    void restaurar(JanelaId janela);
    // Outer rectangle, frame included, in screen pixels (GetWindowRect).
    Retangulo retangulo(JanelaId janela);
    // Moves and resizes to the outer rectangle `r` and shows the window, keeping its place
    // among the other windows (SetWindowPos with SWP_NOZORDER | SWP_SHOWWINDOW).
    void posicionar_e_mostrar(JanelaId janela, const Retangulo& r);
    // Moves and resizes to the outer rectangle `r`, repainting (MoveWindow).
    void mover(JanelaId janela, const Retangulo& r);
    // Width and height of the primary screen in pixels (GetSystemMetrics 0 and 1).
    void tamanho_tela(int& largura, int& altura);
    // Keeps `janela` above `dona` (a window of this program) for as long as both exist: the
    // window manager raises it with `dona` and never puts `dona` over it. WM_TRANSIENT_FOR
    // under X11, the owner window on Windows.
    void manter_acima_de(JanelaId janela, JanelaId dona);
    // Raises `janela` above every other window and gives it the focus.
    void trazer_para_frente(JanelaId janela);

    struct Dados;

private:
    std::unique_ptr<Dados> d;
};

}  // namespace plataforma
