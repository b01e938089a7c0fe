// Windows of other processes under X11, through Xlib, with the same operations as on
// Windows. A window's owner is read from _NET_WM_PID. Without a window manager the client
// window is a direct child of the root window and its rectangle is its own; with one, the
// client sits inside a frame (a child of the root) and the outer rectangle is the frame's.
#include "clinica_desktop/plataforma/janelas.h"

#include "comum/marca_janela.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace plataforma {

struct Janelas::Dados {
    Display* dpy = nullptr;
    Window raiz = 0;
    Atom net_wm_pid = 0;
    Atom wm_state = 0;
    Atom net_wm_state = 0;
    Atom max_vert = 0;
    Atom max_horz = 0;
    Atom fullscreen = 0;
    Atom hidden = 0;
    Atom moveresize = 0;
    Atom supporting_wm = 0;
    Atom supported = 0;
    Atom posicionada = 0;
    Atom ativa = 0;
};

namespace {

// Xlib reports errors through one process-wide callback. While one of our calls runs, the
// errors of our own connection are collected here instead of ending the program; errors
// of any other connection go to the handler that was installed before.
struct Armadilha;
Armadilha* g_armadilha = nullptr;

int ao_erro(Display* dpy, XErrorEvent* e);

struct Armadilha {
    explicit Armadilha(Display* d) : dpy(d), externa(g_armadilha) {
        XSync(dpy, False);
        anterior = XSetErrorHandler(ao_erro);
        g_armadilha = this;
    }
    ~Armadilha() {
        XSync(dpy, False);
        XSetErrorHandler(anterior);
        g_armadilha = externa;
    }
    // Sends what is queued and tells whether any request failed since the start.
    bool falhou() {
        XSync(dpy, False);
        return codigo != 0;
    }
    Display* dpy;
    Armadilha* externa;
    int (*anterior)(Display*, XErrorEvent*) = nullptr;
    int codigo = 0;
};

int ao_erro(Display* dpy, XErrorEvent* e) {
    for (Armadilha* a = g_armadilha; a; a = a->externa) {
        if (a->dpy == dpy) {
            if (!a->codigo) a->codigo = e->error_code;
            return 0;
        }
    }
    return g_armadilha && g_armadilha->anterior ? g_armadilha->anterior(dpy, e) : 0;
}

[[noreturn]] void janela_sumiu() { throw ErroJanela("A janela não existe mais"); }

// A 32-bit property as a list of longs (Xlib's convention for format 32).
std::vector<long> propriedade(Display* dpy, Window w, Atom nome, Atom tipo) {
    Atom tipo_real = 0;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    std::vector<long> saida;
    if (XGetWindowProperty(dpy, w, nome, 0, 1024, False, tipo, &tipo_real, &formato, &n, &resto, &dados) == Success &&
        dados) {
        if (formato == 32) {
            const long* v = reinterpret_cast<const long*>(dados);
            saida.assign(v, v + n);
        }
        XFree(dados);
    }
    return saida;
}

bool tem_propriedade(Display* dpy, Window w, Atom nome) {
    Atom tipo_real = 0;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    const bool ok = XGetWindowProperty(dpy, w, nome, 0, 1, False, AnyPropertyType, &tipo_real, &formato, &n, &resto,
                                       &dados) == Success &&
                    tipo_real != None;
    if (dados) XFree(dados);
    return ok;
}

std::vector<Window> filhos(Display* dpy, Window w) {
    Window r = 0, pai = 0;
    Window* lista = nullptr;
    unsigned int n = 0;
    std::vector<Window> saida;
    if (XQueryTree(dpy, w, &r, &pai, &lista, &n) && lista) {
        saida.assign(lista, lista + n);
        XFree(lista);
    }
    return saida;
}

Window pai_de(Display* dpy, Window w) {
    Window r = 0, pai = 0;
    Window* lista = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &r, &pai, &lista, &n)) return 0;
    if (lista) XFree(lista);
    return pai;
}

// The client window (the one its program created and labelled) at or below `w`, the
// topmost first; 0 when there is none within a few levels.
Window cliente_em(const Janelas::Dados& d, Window w, int profundidade) {
    if (tem_propriedade(d.dpy, w, d.net_wm_pid) || tem_propriedade(d.dpy, w, d.wm_state)) return w;
    if (profundidade == 0) return 0;
    const auto lista = filhos(d.dpy, w);
    for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
        if (Window c = cliente_em(d, *it, profundidade - 1)) return c;
    }
    return 0;
}

// The ancestor of `w` that is a direct child of the root: the frame under a window
// manager, the window itself without one.
Window topo_de(const Janelas::Dados& d, Window w) {
    Window atual = w;
    for (int i = 0; i < 16; ++i) {
        const Window pai = pai_de(d.dpy, atual);
        if (pai == 0) janela_sumiu();
        if (pai == d.raiz) return atual;
        atual = pai;
    }
    return atual;
}

// True for a client window its window manager has minimised: unmapped, with WM_STATE
// IconicState (or marked hidden). A window its program never showed, or withdrew, is not one.
bool minimizada_em(const Janelas::Dados& d, Window cliente) {
    constexpr long kIconicState = 3;
    const auto estado = propriedade(d.dpy, cliente, d.wm_state, d.wm_state);
    if (!estado.empty() && estado[0] == kIconicState) return true;
    for (long a : propriedade(d.dpy, cliente, d.net_wm_state, XA_ATOM)) {
        if (static_cast<Atom>(a) == d.hidden) return true;
    }
    return false;
}

Retangulo externo(const Janelas::Dados& d, Window topo) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d.dpy, topo, &a)) janela_sumiu();
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

bool gerenciador_presente(const Janelas::Dados& d) {
    return !propriedade(d.dpy, d.raiz, d.supporting_wm, XA_WINDOW).empty();
}

bool suporta(const Janelas::Dados& d, Atom recurso) {
    for (long a : propriedade(d.dpy, d.raiz, d.supported, XA_ATOM)) {
        if (static_cast<Atom>(a) == recurso) return true;
    }
    return false;
}

void mensagem_raiz(const Janelas::Dados& d, Window janela, Atom tipo, long l0, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = janela;
    ev.xclient.message_type = tipo;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(d.dpy, d.raiz, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// Moves and resizes so that the outer rectangle becomes `r`. The window is marked first, so
// that its own program, should it be about to centre itself, sees that a placement is coming.
void aplicar(const Janelas::Dados& d, Window cliente, const Retangulo& r) {
    const long marca = 1;
    XChangeProperty(d.dpy, cliente, d.posicionada, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&marca), 1);
    const Window topo = topo_de(d, cliente);
    if (topo == cliente) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d.dpy, cliente, &a)) janela_sumiu();
        const int bw = a.border_width;
        XMoveResizeWindow(d.dpy, cliente, r.x, r.y, static_cast<unsigned>(std::max(1, r.largura - 2 * bw)),
                          static_cast<unsigned>(std::max(1, r.altura - 2 * bw)));
        return;
    }
    // Under a window manager: the frame adds a border on each side; the client gets the rest.
    const Retangulo fora = externo(d, topo);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d.dpy, cliente, &a)) janela_sumiu();
    int cx = 0, cy = 0;
    Window lixo = 0;
    XTranslateCoordinates(d.dpy, cliente, d.raiz, 0, 0, &cx, &cy, &lixo);
    const int esq = cx - fora.x, topo_px = cy - fora.y;
    const int dir = fora.largura - a.width - esq, baixo = fora.altura - a.height - topo_px;
    const int largura = std::max(1, r.largura - esq - dir);
    const int altura = std::max(1, r.altura - topo_px - baixo);
    if (suporta(d, d.moveresize)) {
        // NorthWest gravity (1): x and y place the frame's top-left corner. Flags: x, y, width
        // and height given (bits 8 to 11); the request comes from a pager-like tool (2 << 12).
        const long bandeiras = 1 | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11) | (2 << 12);
        mensagem_raiz(d, cliente, d.moveresize, bandeiras, r.x, r.y, largura, altura);
    } else {
        XMoveResizeWindow(d.dpy, cliente, r.x, r.y, static_cast<unsigned>(largura), static_cast<unsigned>(altura));
    }
}

// A window manager applies requests when it gets to them: wait a little until the outer
// rectangle is the one asked for, so the next reading sees it.
void esperar_retangulo(const Janelas::Dados& d, Window cliente, const Retangulo& r) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < limite) {
        XSync(d.dpy, False);
        if (externo(d, topo_de(d, cliente)) == r) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

Janelas::Janelas() : d(std::make_unique<Dados>()) {
    d->dpy = XOpenDisplay(nullptr);
    if (!d->dpy) return;
    d->raiz = DefaultRootWindow(d->dpy);
    d->net_wm_pid = XInternAtom(d->dpy, "_NET_WM_PID", False);
    d->wm_state = XInternAtom(d->dpy, "WM_STATE", False);
    d->net_wm_state = XInternAtom(d->dpy, "_NET_WM_STATE", False);
    d->max_vert = XInternAtom(d->dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    d->max_horz = XInternAtom(d->dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    d->fullscreen = XInternAtom(d->dpy, "_NET_WM_STATE_FULLSCREEN", False);
    d->hidden = XInternAtom(d->dpy, "_NET_WM_STATE_HIDDEN", False);
    d->moveresize = XInternAtom(d->dpy, "_NET_MOVERESIZE_WINDOW", False);
    d->supporting_wm = XInternAtom(d->dpy, "_NET_SUPPORTING_WM_CHECK", False);
    d->supported = XInternAtom(d->dpy, "_NET_SUPPORTED", False);
    d->posicionada = XInternAtom(d->dpy, comum::kMarcaPosicionada, False);
    d->ativa = XInternAtom(d->dpy, "_NET_ACTIVE_WINDOW", False);
}

Janelas::~Janelas() {
    if (d->dpy) XCloseDisplay(d->dpy);
}

bool Janelas::disponivel() const { return d->dpy != nullptr; }

JanelaId Janelas::janela_visivel_do_processo(std::int64_t pid) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    Armadilha armadilha(d->dpy);
    // Root children come bottom to top; like EnumWindows, look from the top down. A window
    // on screen wins; failing one, a minimised window of the process is taken (it counts as
    // visible on Windows too, and `restaurar` brings it back).
    const auto topos = filhos(d->dpy, d->raiz);
    Window minimizada = 0;
    for (auto it = topos.rbegin(); it != topos.rend(); ++it) {
        const Window cliente = cliente_em(*d, *it, 3);
        if (!cliente) continue;
        const auto pids = propriedade(d->dpy, cliente, d->net_wm_pid, XA_CARDINAL);
        if (pids.empty() || static_cast<std::int64_t>(static_cast<unsigned long>(pids[0])) != pid) continue;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d->dpy, cliente, &a)) continue;
        // Menus and tooltips (override-redirect) are not the program's main window.
        if (a.override_redirect) continue;
        if (a.map_state == IsViewable) return static_cast<JanelaId>(cliente);
        if (!minimizada && minimizada_em(*d, cliente)) minimizada = cliente;
    }
    return static_cast<JanelaId>(minimizada);
}

void Janelas::restaurar(JanelaId janela) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    Armadilha armadilha(d->dpy);
    const auto w = static_cast<Window>(janela);
    if (gerenciador_presente(*d)) {
        // _NET_WM_STATE action 0 removes the states: not maximised, not full screen.
        mensagem_raiz(*d, w, d->net_wm_state, 0, static_cast<long>(d->max_vert), static_cast<long>(d->max_horz), 1, 0);
        mensagem_raiz(*d, w, d->net_wm_state, 0, static_cast<long>(d->fullscreen), 0, 1, 0);
    }
    // Mapping an iconified window makes it normal again.
    XMapWindow(d->dpy, w);
    if (armadilha.falhou()) janela_sumiu();
}

Retangulo Janelas::retangulo(JanelaId janela) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    Armadilha armadilha(d->dpy);
    const Retangulo r = externo(*d, topo_de(*d, static_cast<Window>(janela)));
    if (armadilha.falhou()) janela_sumiu();
    return r;
}

void Janelas::posicionar_e_mostrar(JanelaId janela, const Retangulo& r) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    Armadilha armadilha(d->dpy);
    const auto w = static_cast<Window>(janela);
    aplicar(*d, w, r);
    XMapWindow(d->dpy, w);
    if (armadilha.falhou()) janela_sumiu();
    esperar_retangulo(*d, w, r);
}

void Janelas::mover(JanelaId janela, const Retangulo& r) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    Armadilha armadilha(d->dpy);
    const auto w = static_cast<Window>(janela);
    aplicar(*d, w, r);
    if (armadilha.falhou()) janela_sumiu();
    esperar_retangulo(*d, w, r);
}

void Janelas::manter_acima_de(JanelaId janela, JanelaId dona) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    Armadilha armadilha(d->dpy);
    // A window manager reads the hint whenever it changes, also on a window already shown.
    XSetTransientForHint(d->dpy, static_cast<Window>(janela), static_cast<Window>(dona));
    if (armadilha.falhou()) janela_sumiu();
}

void Janelas::trazer_para_frente(JanelaId janela) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    Armadilha armadilha(d->dpy);
    const auto w = static_cast<Window>(janela);
    if (gerenciador_presente(*d)) {
        // Asked as a pager does (source 2), which a window manager grants without the focus
        // stealing checks it applies to programs.
        mensagem_raiz(*d, w, d->ativa, 2, CurrentTime, 0, 0, 0);
    } else {
        XRaiseWindow(d->dpy, topo_de(*d, w));
        XSetInputFocus(d->dpy, w, RevertToParent, CurrentTime);
    }
    if (armadilha.falhou()) janela_sumiu();
}

void Janelas::tamanho_tela(int& largura, int& altura) {
    if (!d->dpy) throw ErroJanela("Sem conexão com o servidor X");
    const int tela = DefaultScreen(d->dpy);
    largura = DisplayWidth(d->dpy, tela);
    altura = DisplayHeight(d->dpy, tela);
}

}  // namespace plataforma
