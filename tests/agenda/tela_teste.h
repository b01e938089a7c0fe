#pragma once
// A clinic program built on a temporary resource base, with helpers to read what the
// screens show and which alerts were opened.

#include "abridor_teste.h"
#include "apoio.h"
#include "clinica_desktop/main_app.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

struct AppTeste {
    apoio::BaseTemporaria base;
    apoio::AbridorTeste abridor;
    MainApp app{base.caminho()};

    AppTeste() {
        app._abridor = abridor.comando();
        app.iniciar();       // with the program's stylesheet, as the user sees it
        apoio::esperar(20);  // the first-frame set-ups
        fechar_alertas();
    }
    ~AppTeste() { fechar_alertas(); }

    // Texts of the alerts open now (oldest first); closes them.
    QStringList alertas() {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("popup_mensagem") || !w->isVisible()) continue;
            if (auto* msg = w->findChild<QLabel*>(QStringLiteral("popup_msg")))
                out << w->windowTitle() + QStringLiteral(": ") + msg->text().remove(QChar(0x200B));
        }
        fechar_alertas();
        return out;
    }
    void fechar_alertas() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("popup_mensagem") && w->isVisible()) w->close();
        }
        apoio::esperar(1);
    }

    // Texts of the buttons (or labels) directly inside a list container, in order; widgets
    // already taken out of the list (hidden, deleted later) do not count.
    // Widgets of kind T directly inside `pai` that are still in use (not hidden on removal).
    template <typename T = QPushButton>
    static QList<T*> filhos(QWidget* pai) {
        QList<T*> out;
        if (!pai) return out;
        for (T* b : pai->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly))
            if (!b->isHidden()) out << b;
        return out;
    }

    template <typename T = QPushButton>
    static QStringList textos(QWidget* lista) {
        QStringList out;
        if (!lista) return out;
        for (T* b : lista->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly))
            if (!b->isHidden()) out << b->text();
        return out;
    }
};
