#pragma once
// Small helpers the screens share (the main window's sources and the screen classes).

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace telas::apoio {

// An exception's text, for the log and for messages.
inline QString erro_de(const std::exception& e) { return QString::fromUtf8(e.what()); }

// What the user reads when the stored logo could not be decoded and a PDF went without it.
inline QString aviso_logo_ilegivel() {
    return QStringLiteral(
        "O logo da clínica não pôde ser lido e ficou de fora do documento.\n"
        "Escolha o logo de novo em Configurações.");
}

// A busy cursor for the length of a synchronous step (it blocks the window for that time).
struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

// Runs a function each time the widget it is installed on (its parent) comes into view:
//     pagina->installEventFilter(new telas::apoio::AoMostrar(pagina, [this] { ... }));
class AoMostrar : public QObject {
public:
    AoMostrar(QObject* dono, std::function<void()> f) : QObject(dono), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::Show && obj == parent()) m_f();
        return QObject::eventFilter(obj, ev);
    }

private:
    std::function<void()> m_f;
};

}  // namespace telas::apoio
