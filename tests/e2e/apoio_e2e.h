#pragma once

// Driving the real clinic program as a user does: the assembled program folder is copied to a
// fresh place, MainApp runs there with its real window on the test display, and the test only
// clicks and types into the widgets the layouts declare. Each step is kept as a screenshot.

#include "abridor_teste.h"
#include "apoio.h"
#include "clinica_desktop/main_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace e2e {

// Folder where the screenshots of a run are kept (a test artefact).
inline QString pasta_capturas(const QString& teste) {
    const QString p = QDir(QStringLiteral(CLINICA_E2E_CAPTURAS)).filePath(teste);
    QDir().mkpath(p);
    return p;
}

class Programa {
public:
    explicit Programa(const QString& nome_teste) : m_capturas(pasta_capturas(nome_teste)) {
        apoio::copiar_arvore(QStringLiteral(CLINICA_DIST_DIR), m_base.caminho());
        QDir(m_base.em(QStringLiteral("dados_local"))).removeRecursively();
        m_pasta = m_base.caminho();
    }
    // The program as it lies in `pasta_programa` (an installed copy), not copied.
    Programa(const QString& nome_teste, const QString& pasta_programa)
        : m_capturas(pasta_capturas(nome_teste)), m_pasta(pasta_programa) {}
    ~Programa() { encerrar(); }

    const apoio::BaseTemporaria& base() const { return m_base; }
    // The stand-in for the system's opener: what the program asked to open.
    const apoio::AbridorTeste& abridor() const { return m_abridor; }
    MainApp& app() { return *m_app; }

    // Starts the program as main() does and waits for its first frame.
    MainApp& iniciar() {
        m_app = std::make_unique<MainApp>(m_pasta);
        m_app->_abridor = m_abridor.comando();
        m_app->iniciar();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_app->janela()));
        apoio::esperar(400);
        return *m_app;
    }
    // Closes the window and stops the program as the event loop's end does.
    void encerrar() {
        if (!m_app) return;
        m_app->janela()->close();
        m_app->on_stop();
        m_app.reset();
        apoio::esperar(50);
    }

    template <typename T = QWidget>
    T* widget(const QString& tela, const QString& id) {
        T* w = m_app->w<T>(tela, id);
        EXPECT_NE(w, nullptr) << "sem o widget " << id.toStdString() << " na tela " << tela.toStdString();
        return w;
    }

    // A click in the middle of a widget, as the mouse does it.
    void clicar(QWidget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " não está visível";
        // A check box reacts only over its box and text, which start at its left edge.
        const QPoint ponto = w->inherits("QCheckBox") ? QPoint(10, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, ponto);
        apoio::esperar(60);
    }
    void clicar(const QString& tela, const QString& id) { clicar(widget(tela, id)); }

    // Types text key by key (accented letters included) into a widget that takes focus.
    void digitar(QWidget* w, const QString& texto) {
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        w->setFocus(Qt::MouseFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        for (const QChar c : texto) {
            if (c.unicode() < 128 && c.isPrint())
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        apoio::esperar(20);
    }
    void digitar(const QString& tela, const QString& id, const QString& texto) { digitar(widget(tela, id), texto); }
    void tecla(QWidget* w, Qt::Key k) {
        QTest::keyClick(w, k);
        apoio::esperar(60);
    }

    // The popup opened last (alerts and messages are top-level popups of the window).
    QWidget* popup_aberto() const {
        QWidget* p = QApplication::activePopupWidget();
        if (p) return p;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != m_app->janela() && w->objectName() == QLatin1String("popup_mensagem")) return w;
        }
        return nullptr;
    }
    QString texto_popup() const {
        QWidget* p = popup_aberto();
        if (!p) return {};
        QStringList textos;
        for (QLabel* l : p->findChildren<QLabel*>()) textos << l->text();
        return textos.join(QLatin1Char('\n'));
    }
    // Closes an alert with its OK button, or a message popup with a click outside it.
    void fechar_popup() {
        QWidget* p = popup_aberto();
        ASSERT_NE(p, nullptr) << "nenhum popup aberto";
        for (QAbstractButton* b : p->findChildren<QAbstractButton*>()) {
            if (b->text() == QLatin1String("OK")) {
                clicar(b);
                return;
            }
        }
        QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(-20, -20));
        apoio::esperar(60);
    }

    // Waits until `cond` holds or `ms` pass, running the event loop.
    bool esperar_ate(const std::function<bool()>& cond, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (cond()) return true;
            apoio::esperar(50);
        }
        return cond();
    }

    // Keeps what the screen shows now (every window, the calculator's included).
    void capturar(const QString& passo) {
        apoio::esperar(120);
        QScreen* tela = QGuiApplication::primaryScreen();
        const QPixmap img = tela->grabWindow(0);
        img.save(QDir(m_capturas).filePath(passo + QStringLiteral(".png")));
    }

    QString ler(const QString& relativo) const { return QString::fromUtf8(m_base.ler(relativo)); }

private:
    apoio::BaseTemporaria m_base{false};
    apoio::AbridorTeste m_abridor;
    QString m_capturas;
    QString m_pasta;  // the program folder MainApp runs from
    std::unique_ptr<MainApp> m_app;
};

// The visible top-level window named `nome`, or nullptr.
inline QWidget* janela_visivel(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == nome) return w;
    }
    return nullptr;
}

// The texts of the visible buttons of a list, in order.
inline QStringList textos_da_lista(QWidget* lista) {
    QStringList t;
    if (!lista) return t;
    for (QPushButton* b : lista->findChildren<QPushButton*>()) {
        if (b->isVisible()) t << b->text();
    }
    return t;
}

}  // namespace e2e
