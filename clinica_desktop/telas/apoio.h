#pragma once
// Small helpers the screens share (the main window's sources and the screen classes).

#include "comum/botoes.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <utility>

namespace telas::apoio {

// The "Paciente selecionado" line of the agenda and the registry when nobody is chosen.
inline const QString kSemPaciente = QStringLiteral("Paciente selecionado: —");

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

// Runs `f` on a button's press: clicked for push buttons, on_release for the kit's buttons.
// Nothing thrown by `f` reaches the event loop: it is logged as "[<etiqueta>] <text>".
inline void ligar_botao(QWidget* botao, QObject* contexto, std::function<void()> f,
                        const QString& etiqueta = QStringLiteral("CONFIG")) {
    if (!botao) return;
    auto seguro = [f = std::move(f), etiqueta] {
        try {
            f();
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[%1] %2").arg(etiqueta, erro_de(e)));
        }
    };
    if (auto* b = qobject_cast<QAbstractButton*>(botao)) {
        QObject::connect(b, &QAbstractButton::clicked, contexto, seguro);
    } else if (auto* k = qobject_cast<comum::BotaoBase*>(botao)) {
        QObject::connect(k, &comum::BotaoBase::on_release, contexto, seguro);
    }
}

}  // namespace telas::apoio
