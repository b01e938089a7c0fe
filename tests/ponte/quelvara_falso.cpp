// A stand-in for the calculator in the bridge's tests: a bare X11 program whose behaviour
// comes from the file "comportamento.txt" in its working directory (it takes no arguments,
// like the real one). Words in the file:
//   janela        show one window at once (the default)
//   nunca         never show a window; just wait
//   sair          exit at once
//   netos         first start a child which starts a grandchild; both wait forever
//   foge          with netos: the grandchild leaves for a session (and process group) of
//                 its own, as a program started to run on its own does
//   atraso <ms>   wait this long before showing the window
//   some <ms>     destroy the window this long after showing it, and keep running
//   recentra <ms> this long after showing the window, put it back at its own first
//                 rectangle, as the real calculator does when it centres itself
// It writes to standard output and error, which the bridge must discard.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main() {
    std::ifstream f("comportamento.txt");
    std::string palavra;
    bool nunca = false, netos = false, foge = false;
    int atraso = 0, some = -1, recentra = -1;
    while (f >> palavra) {
        if (palavra == "nunca") nunca = true;
        if (palavra == "sair") return 0;
        if (palavra == "netos") netos = true;
        if (palavra == "foge") foge = true;
        if (palavra == "atraso") f >> atraso;
        if (palavra == "some") f >> some;
        if (palavra == "recentra") f >> recentra;
    }
    std::printf("quelvara falso %d\n", static_cast<int>(getpid()));
    std::fprintf(stderr, "saida de erro\n");
    std::fflush(nullptr);

    if (netos && fork() == 0) {
        if (fork() == 0) {
            if (foge) setsid();
            for (;;) pause();
        }
        for (;;) pause();
    }
    if (nunca) {
        for (;;) pause();
    }
    if (atraso > 0) usleep(static_cast<useconds_t>(atraso) * 1000);

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 2;
    const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 20, 400, 300, 0, 0, 0xffffff);
    const long pid = getpid();
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XStoreName(dpy, w, "Quelvara (teste)");
    XMapWindow(dpy, w);
    XFlush(dpy);
    if (recentra >= 0) {
        usleep(static_cast<useconds_t>(recentra) * 1000);
        XMoveResizeWindow(dpy, w, 10, 20, 400, 300);
        XFlush(dpy);
    }
    if (some >= 0) {
        usleep(static_cast<useconds_t>(some) * 1000);
        XDestroyWindow(dpy, w);
        XFlush(dpy);
        for (;;) pause();
    }
    XEvent ev;
    for (;;) XNextEvent(dpy, &ev);
}
