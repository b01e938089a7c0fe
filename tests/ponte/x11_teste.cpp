/*
 * Queries and nudges X11 windows over short-lived connections of its own, so readings come from
 * the X server rather than from the toolkit under test. The free functions open a display, do one
 * job and close it; with no display, the readers return empty, zero or false and the requests do
 * nothing. Only the test window keeps its connection, because its window lives on it. Requests to
 * the window manager return before it has necessarily acted, so callers must poll the readers for
 * the result.
 */
#include "x11_teste.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace ponte_teste {

// Outer rectangle of the top-level window that holds `janela` (the window itself when no
// window manager runs), in root coordinates; an empty rectangle when it does not exist.
QRect geometria_x11(std::uint64_t janela) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return {};
    // Xlib's default handler ends the process on an error such as BadWindow, which a window
    // closing mid-query raises. The handler is process-wide, so the old one is put back
    // afterwards.
    auto antigo = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window w = static_cast<Window>(janela);
    QRect r;
    // Climbs from the client window through any frames; the bound keeps the walk finite.
    for (int i = 0; i < 16; ++i) {
        Window raiz = 0, pai = 0, *filhos = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &raiz, &pai, &filhos, &n)) break;
        if (filhos) XFree(filhos);
        // A direct child of the root has a position already in root coordinates. Width excludes
        // the border, so 900 wide with a border of 1 gives 902.
        if (pai == raiz) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(dpy, w, &a))
                r = QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
            break;
        }
        w = pai;
    }
    // Brings in any pending errors while the quiet handler is still installed.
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

namespace {

std::vector<long> propriedade_raiz(const char* nome, Atom tipo) {
    std::vector<long> saida;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return saida;
    Atom tipo_real = 0;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, nome, False), 0, 4096, False, tipo, &tipo_real,
                           &formato, &n, &resto, &dados) == Success &&
        dados) {
        // Xlib hands over format 32 items as longs, even where long has 64 bits. A missing
        // property or another type yields an empty vector.
        if (formato == 32) saida.assign(reinterpret_cast<long*>(dados), reinterpret_cast<long*>(dados) + n);
        XFree(dados);
    }
    XCloseDisplay(dpy);
    return saida;
}

}  // namespace

struct JanelaX11::Conexao {
    Display* dpy = nullptr;
};

JanelaX11::JanelaX11(const QRect& r) : m_conexao(std::make_unique<Conexao>()) {
    m_conexao->dpy = XOpenDisplay(nullptr);
    Display* dpy = m_conexao->dpy;
    if (!dpy) return;
    const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), r.x(), r.y(), static_cast<unsigned>(r.width()),
                                         static_cast<unsigned>(r.height()), 0, 0, 0xdde4ee);
    // Placed where asked, as a program that sets its own position.
    XSizeHints dicas{};
    dicas.flags = USPosition | USSize;
    dicas.x = r.x();
    dicas.y = r.y();
    dicas.width = r.width();
    dicas.height = r.height();
    XSetWMNormalHints(dpy, w, &dicas);
    XStoreName(dpy, w, "Clinica (teste)");
    XMapWindow(dpy, w);
    XSync(dpy, False);
    // Set only after the sync, so a nonzero id names a window the server has already created;
    // without a display it stays 0.
    m_janela = static_cast<std::uint64_t>(w);
}

JanelaX11::~JanelaX11() {
    // Closing the connection also destroys the window it created.
    if (m_conexao->dpy) XCloseDisplay(m_conexao->dpy);
}

void ativar_x11(std::uint64_t janela) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<Window>(janela);
    ev.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;
    ev.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks, the message reaches the window manager, not
    // the window itself.
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

QList<std::uint64_t> empilhamento_x11() {
    QList<std::uint64_t> ordem;
    for (long w : propriedade_raiz("_NET_CLIENT_LIST_STACKING", XA_WINDOW))
        ordem << static_cast<std::uint64_t>(static_cast<unsigned long>(w));
    return ordem;
}

std::uint64_t janela_ativa_x11() {
    const auto v = propriedade_raiz("_NET_ACTIVE_WINDOW", XA_WINDOW);
    return v.empty() ? 0 : static_cast<std::uint64_t>(static_cast<unsigned long>(v[0]));
}

void minimizar_x11(std::uint64_t janela) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return;
    XIconifyWindow(dpy, static_cast<Window>(janela), DefaultScreen(dpy));
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

bool visivel_x11(std::uint64_t janela) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    auto antigo = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes a{};
    // IsViewable also requires mapped ancestors, so a window inside an unmapped frame counts as
    // not visible, while one merely covered by others still does.
    const bool visivel = XGetWindowAttributes(dpy, static_cast<Window>(janela), &a) && a.map_state == IsViewable;
    XSetErrorHandler(antigo);
    XCloseDisplay(dpy);
    return visivel;
}

}  // namespace ponte_teste
