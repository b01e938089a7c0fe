#pragma once
// Reads a window's real geometry straight from the X server, independently of the code
// under test. (Xlib's macros stay in the .cpp: they clash with GoogleTest.)
#include <QRect>
#include <QSize>
#include <QList>
#include <cstdint>
#include <memory>

namespace ponte_teste {

// Outer rectangle of the top-level window that holds `janela` (the window itself when no
// window manager runs), in root coordinates; an empty rectangle when it does not exist.
QRect geometria_x11(std::uint64_t janela);
QSize tamanho_tela_x11();
// Size of the window itself (its program's client area, without a window manager's frame).
QSize tamanho_cliente_x11(std::uint64_t janela);

// A plain top-level window of the test's own (standing in for the clinic window), shown at
// `r` for as long as the object lives.
class JanelaX11 {
public:
    explicit JanelaX11(const QRect& r);
    ~JanelaX11();
    JanelaX11(const JanelaX11&) = delete;
    JanelaX11& operator=(const JanelaX11&) = delete;
    std::uint64_t id() const { return m_janela; }

private:
    struct Conexao;
    std::unique_ptr<Conexao> m_conexao;
    std::uint64_t m_janela = 0;
};

// Asks the window manager to activate `janela` (raise and focus it), as a click in it does.
void ativar_x11(std::uint64_t janela);
// The window manager's stacking order of the client windows, bottom to top
// (_NET_CLIENT_LIST_STACKING), and its active window (_NET_ACTIVE_WINDOW, 0 when none).
QList<std::uint64_t> empilhamento_x11();
std::uint64_t janela_ativa_x11();
// Asks the window manager to minimise `janela` (XIconifyWindow), as its title bar's button does.
void minimizar_x11(std::uint64_t janela);
// True while `janela` is mapped and on screen.
bool visivel_x11(std::uint64_t janela);

}  // namespace ponte_teste
