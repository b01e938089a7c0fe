#pragma once
// Reads a window's real geometry straight from the X server, independently of the code
// under test. (Xlib's macros stay in the .cpp: they clash with GoogleTest.)
#include <QRect>
#include <QSize>
#include <cstdint>

namespace ponte_teste {

// Outer rectangle of the top-level window that holds `janela` (the window itself when no
// window manager runs), in root coordinates; an empty rectangle when it does not exist.
QRect geometria_x11(std::uint64_t janela);
QSize tamanho_tela_x11();
// Size of the window itself (its program's client area, without a window manager's frame).
QSize tamanho_cliente_x11(std::uint64_t janela);

}  // namespace ponte_teste
