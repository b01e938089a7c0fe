/*
 * Builds the frameless message popups and offers one function for each way of opening them. A
 * single class covers the three kinds: the constructor sets size, texts and position, and keeps
 * the "OK" button only in an alert. From then on the button's pointer tells the other methods
 * whether they deal with an alert. The opening functions create the popup, adjust it if needed and
 * show it last, without waiting for the user.
 */
#include "clinica_desktop/dialogos/mensagem.h"

#include "ui_mensagem.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScreen>

namespace dialogos {

// For a window at (100, 50) of 1000 × 800, the centre is (599, 449), so a 420 × 240 popup goes to
// (389, 329).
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
        // Set before the popup is first shown, because a stylesheet does not re-evaluate a
        // property changed after polishing.
        setProperty("tipo", tipo == Tipo::Erro ? QStringLiteral("erro") : QStringLiteral("info"));
        // Only the alert has a button.
        delete m_ui->popup_ok;
        // mostrar and adicionar_acao test this pointer, so it must not keep the deleted button's
        // address.
        m_ui->popup_ok = nullptr;
    }
}

PopupMensagem::~PopupMensagem() = default;

void PopupMensagem::mostrar() {
    show();
    if (m_ui->popup_ok) m_ui->popup_ok->setFocus();
}

QString caminho_para_mensagem(const QString& caminho) {
    const QChar separador = QDir::separator();
    QString s = QDir::toNativeSeparators(caminho);
    // The result is for display only, since the added characters make it a different path: "/a/b"
    // grows from 4 characters to 6.
    s.replace(separador, QString(separador) + QChar(0x200B));
    return s;
}

void PopupMensagem::adicionar_acao(const QString& rotulo, std::function<void()> acao) {
    if (!m_ui->popup_ok) return;
    auto* botao = new QPushButton(rotulo, m_ui->conteudo);
    botao->setObjectName(QStringLiteral("popup_acao"));
    botao->setAccessibleName(rotulo);
    botao->setProperty("class", QStringLiteral("secundario"));
    // Polished after its class is set and before the height is fixed, so the stylesheet cannot
    // override the 44 px.
    botao->ensurePolished();
    botao->setFixedHeight(44);
    // The two buttons side by side where "OK" was.
    auto* linha = new QHBoxLayout;
    linha->setSpacing(10);
    // "OK" leaves its old layout first, as a widget can sit in only one.
    m_ui->interna->removeWidget(m_ui->popup_ok);
    linha->addWidget(botao);
    linha->addWidget(m_ui->popup_ok);
    m_ui->interna->addLayout(linha);
    setTabOrder(botao, m_ui->popup_ok);
    connect(botao, &QPushButton::clicked, this, [this, acao = std::move(acao)] {
        // Closing hides the popup before the action runs; its deletion waits for the event loop,
        // so the captured action is still alive.
        close();
        if (acao) acao();
    });
}

namespace {
// The popup deletes itself on closing, so the returned pointer is valid only until then.
QWidget* abrir(QWidget* janela, PopupMensagem::Tipo tipo, const QString& titulo, const QString& mensagem) {
    auto* popup = new PopupMensagem(janela, tipo, titulo, mensagem);
    popup->mostrar();
    return popup;
}
}  // namespace

QWidget* alerta(QWidget* janela, const QString& titulo, const QString& mensagem) {
    return abrir(janela, PopupMensagem::Tipo::Alerta, titulo, mensagem);
}

QWidget* alerta_com_acao(QWidget* janela, const QString& titulo, const QString& mensagem, const QString& rotulo_acao,
                         std::function<void()> acao) {
    auto* popup = new PopupMensagem(janela, PopupMensagem::Tipo::Alerta, titulo, mensagem);
    const QSize tamanho(520, 260);
    popup->setFixedSize(tamanho);
    // The constructor centred a 420 × 240 popup; at 520 × 260 the corner must move 50 px left and
    // 10 px up.
    popup->move(canto_centrado(janela, tamanho));
    popup->adicionar_acao(rotulo_acao, std::move(acao));
    popup->mostrar();
    return popup;
}

QWidget* popup_erro(QWidget* janela, const QString& titulo, const QString& mensagem) {
    return abrir(janela, PopupMensagem::Tipo::Erro, titulo, mensagem);
}

QWidget* popup_info(QWidget* janela, const QString& titulo, const QString& mensagem) {
    return abrir(janela, PopupMensagem::Tipo::Info, titulo, mensagem);
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_mensagem.cpp"
