#include "servidor_x.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <QElapsedTimer>
#include <QThread>

namespace ponte_teste {

namespace {

// True once a window manager has announced itself on the display's root window.
bool gerenciador_ativo(const QByteArray& display) {
    Display* dpy = XOpenDisplay(display.constData());
    if (!dpy) return false;
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom tipo = 0;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    const bool ok = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &tipo, &formato, &n,
                                       &resto, &dados) == Success &&
                    n == 1;
    if (dados) XFree(dados);
    XCloseDisplay(dpy);
    return ok;
}

}  // namespace

ServidorX::ServidorX(bool com_gerenciador) : m_display_anterior(qgetenv("DISPLAY")) {
    // -displayfd: the server picks a free display number and writes it once it accepts
    // connections, so no number is guessed and no sleep is needed. -noreset: by default the
    // server resets whenever its last client leaves, and a client connecting during a
    // reset is turned away (the window manager, started while the readiness check below
    // opens and closes its connections, would fail now and then).
    m_xvfb = std::make_unique<QProcess>();
    m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb->setStandardErrorFile(QProcess::nullDevice());
    m_xvfb->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_xvfb->waitForStarted(10000)) {
        m_erro = QStringLiteral("Xvfb não iniciou");
        return;
    }
    QByteArray saida;
    QElapsedTimer t;
    t.start();
    while (!saida.contains('\n') && t.elapsed() < 15000) {
        m_xvfb->waitForReadyRead(500);
        saida += m_xvfb->readAllStandardOutput();
        if (m_xvfb->state() != QProcess::Running) break;
    }
    if (!saida.contains('\n')) {
        m_erro = QStringLiteral("Xvfb não informou o display");
        return;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(saida.trimmed());
    qputenv("DISPLAY", m_display.toLatin1());
    if (!com_gerenciador) return;

    m_wm = std::make_unique<QProcess>();
    m_wm->setStandardOutputFile(QProcess::nullDevice());
    m_wm->setStandardErrorFile(QProcess::nullDevice());
    m_wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_wm->waitForStarted(10000)) {
        m_erro = QStringLiteral("openbox não iniciou");
        return;
    }
    t.restart();
    while (!gerenciador_ativo(m_display.toLatin1())) {
        m_wm->waitForFinished(0);  // lets QProcess notice an early exit
        if (t.elapsed() > 15000 || m_wm->state() != QProcess::Running) {
            m_erro = m_wm->state() == QProcess::Running
                         ? QStringLiteral("openbox não assumiu o display %1").arg(m_display)
                         : QStringLiteral("openbox terminou (código %1) no display %2").arg(m_wm->exitCode()).arg(m_display);
            return;
        }
        QThread::msleep(20);
    }
}

ServidorX::~ServidorX() {
    for (auto* p : {m_wm.get(), m_xvfb.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    if (m_display_anterior.isNull()) qunsetenv("DISPLAY");
    else qputenv("DISPLAY", m_display_anterior);
}

}  // namespace ponte_teste
