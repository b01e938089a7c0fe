// The three message popups every feature uses. They open and return at once; a click
// outside closes them (Qt::Popup), and "OK" closes the alert.

#include "clinica_desktop/main_app.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QWidget* MainApp::popup_base(const QString& titulo, int largura, int altura) {
    auto* popup = new QFrame(m_janela, Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("popup_mensagem"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWindowTitle(titulo);
    popup->setAccessibleName(titulo);
    popup->setFixedSize(largura, altura);
    auto* caixa = new QVBoxLayout(popup);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->setSpacing(0);
    auto* barra = new QLabel(titulo, popup);
    barra->setObjectName(QStringLiteral("popup_titulo"));
    caixa->addWidget(barra);
    // Centred over the window (or the screen when the window is not shown).
    QRect area = m_janela && m_janela->isVisible() ? m_janela->frameGeometry()
                                                    : QApplication::primaryScreen()->availableGeometry();
    popup->move(area.center() - QPoint(largura / 2, altura / 2));
    return popup;
}

QWidget* MainApp::_alert(const QString& titulo, const QString& msg) {
    QWidget* popup = popup_base(titulo, 420, 240);
    auto* caixa = static_cast<QVBoxLayout*>(popup->layout());
    auto* conteudo = new QWidget(popup);
    auto* interna = new QVBoxLayout(conteudo);
    interna->setContentsMargins(12, 12, 12, 12);
    interna->setSpacing(10);
    auto* texto = new QLabel(msg, conteudo);
    texto->setObjectName(QStringLiteral("popup_msg"));
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    interna->addWidget(texto, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), conteudo);
    ok->setObjectName(QStringLiteral("popup_ok"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->ensurePolished();  // the stylesheet's sizes first, so the fixed height wins
    ok->setFixedHeight(44);
    ok->setDefault(true);
    interna->addWidget(ok);
    caixa->addWidget(conteudo, 1);
    QObject::connect(ok, &QPushButton::clicked, popup, &QWidget::close);
    popup->show();
    ok->setFocus();
    return popup;
}

namespace {
QWidget* popup_simples(QWidget* popup, const QString& mensagem, const char* tipo) {
    popup->setProperty("tipo", QString::fromLatin1(tipo));
    auto* caixa = static_cast<QVBoxLayout*>(popup->layout());
    auto* texto = new QLabel(mensagem, popup);
    texto->setObjectName(QStringLiteral("popup_msg"));
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    texto->setContentsMargins(12, 12, 12, 12);
    caixa->addWidget(texto, 1);
    popup->show();
    return popup;
}
}  // namespace

QWidget* MainApp::_popup_erro(const QString& titulo, const QString& mensagem) {
    return popup_simples(popup_base(titulo, 420, 220), mensagem, "erro");
}

QWidget* MainApp::_popup_info(const QString& titulo, const QString& mensagem) {
    return popup_simples(popup_base(titulo, 420, 220), mensagem, "info");
}
