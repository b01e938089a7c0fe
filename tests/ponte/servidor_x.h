#pragma once
// An X display of a test's own: a fresh Xvfb server, optionally with the openbox window
// manager, and the test process pointed at it (DISPLAY). Both are ended when it is destroyed.
#include <QProcess>
#include <QString>
#include <memory>

namespace ponte_teste {

class ServidorX {
public:
    // Starts the server (and the window manager) and waits until both are ready; `erro()`
    // says why when they could not be started.
    explicit ServidorX(bool com_gerenciador);
    ~ServidorX();
    ServidorX(const ServidorX&) = delete;
    ServidorX& operator=(const ServidorX&) = delete;

    bool pronto() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    QString display() const { return m_display; }

private:
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_wm;
    QString m_display;
    QByteArray m_display_anterior;
    QString m_erro;
};

}  // namespace ponte_teste
