#include "x11_teste.h"

#include <X11/Xlib.h>

namespace ponte_teste {

// Outer rectangle of the top-level window that holds `janela` (the window itself when no
// window manager runs), in root coordinates; an empty rectangle when it does not exist.
QRect geometria_x11(std::uint64_t janela) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return {};
    auto antigo = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window w = static_cast<Window>(janela);
    QRect r;
    for (int i = 0; i < 16; ++i) {
        Window raiz = 0, pai = 0, *filhos = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &raiz, &pai, &filhos, &n)) break;
        if (filhos) XFree(filhos);
        if (pai == raiz) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(dpy, w, &a))
                r = QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
            break;
        }
        w = pai;
    }
    XSync(dpy, False);
    XSetErrorHandler(antigo);
    XCloseDisplay(dpy);
    return r;
}

QSize tamanho_tela_x11() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return {};
    const QSize s(DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
    XCloseDisplay(dpy);
    return s;
}

QSize tamanho_cliente_x11(std::uint64_t janela) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return {};
    auto antigo = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes a{};
    QSize s;
    if (XGetWindowAttributes(dpy, static_cast<Window>(janela), &a)) s = QSize(a.width, a.height);
    XSync(dpy, False);
    XSetErrorHandler(antigo);
    XCloseDisplay(dpy);
    return s;
}

}  // namespace ponte_teste
