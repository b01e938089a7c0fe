#include "clinica_desktop/dialogos/mensagem.h"

#include "ui_mensagem.h"

#include <QApplication>
#include <QScreen>

namespace dialogos {

QPoint canto_centrado(const QWidget* janela, QSize tamanho) {
    const QRect area = janela && janela->isVisible() ? janela->frameGeometry()
                                                     : QApplication::primaryScreen()->availableGeometry();
    return area.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2);
}

PopupMensagem::PopupMensagem(QWidget* janela, Tipo tipo, const QString& titulo, const QString& mensagem)
    : QFrame(janela, Qt::Popup | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::PopupMensagem>()), m_tipo(tipo) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    const QSize tamanho(420, tipo == Tipo::Alerta ? 240 : 220);
    setFixedSize(tamanho);
    m_ui->popup_titulo->setText(titulo);
    m_ui->popup_msg->setText(mensagem);
    move(canto_centrado(janela, tamanho));
    if (tipo == Tipo::Alerta) {
        // The stylesheet's sizes first, so the fixed height wins.
        m_ui->popup_ok->ensurePolished();
        m_ui->popup_ok->setFixedHeight(44);
        connect(m_ui->popup_ok, &QPushButton::clicked, this, &QWidget::close);
    } else {
        setProperty("tipo", tipo == Tipo::Erro ? QStringLiteral("erro") : QStringLiteral("info"));
        // Only the alert has a button.
        delete m_ui->popup_ok;
        m_ui->popup_ok = nullptr;
    }
}

PopupMensagem::~PopupMensagem() = default;

void PopupMensagem::mostrar() {
    show();
    if (m_ui->popup_ok) m_ui->popup_ok->setFocus();
}

namespace {
QWidget* abrir(QWidget* janela, PopupMensagem::Tipo tipo, const QString& titulo, const QString& mensagem) {
    auto* popup = new PopupMensagem(janela, tipo, titulo, mensagem);
    popup->mostrar();
    return popup;
}
}  // namespace

QWidget* alerta(QWidget* janela, const QString& titulo, const QString& mensagem) {
    return abrir(janela, PopupMensagem::Tipo::Alerta, titulo, mensagem);
}

QWidget* popup_erro(QWidget* janela, const QString& titulo, const QString& mensagem) {
    return abrir(janela, PopupMensagem::Tipo::Erro, titulo, mensagem);
}

QWidget* popup_info(QWidget* janela, const QString& titulo, const QString& mensagem) {
    return abrir(janela, PopupMensagem::Tipo::Info, titulo, mensagem);
}

}  // namespace dialogos
