#pragma once

// The message popups every screen uses: a frameless popup over the middle of the window with
// a title bar and the message. They open and return at once; a click outside closes them
// (Qt::Popup), and the alert's "OK" closes it too.

#include <QFrame>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class PopupMensagem;
}

namespace dialogos {

// The top-left corner that puts a window of `tamanho` over the middle of `janela`, or of the
// primary screen's free area when `janela` is missing or not shown.
QPoint canto_centrado(const QWidget* janela, QSize tamanho);

// The popup (object name `popup_mensagem`): the title bar `popup_titulo` over the message
// `popup_msg` and, in an alert only, the button `popup_ok`. It is deleted when it closes.
class PopupMensagem : public QFrame {
    Q_OBJECT

public:
    enum class Tipo { Alerta, Erro, Info };
    PopupMensagem(QWidget* janela, Tipo tipo, const QString& titulo, const QString& mensagem);
    ~PopupMensagem() override;

    // Shows it; the alert's "OK" takes the focus.
    void mostrar();
    // An alert only: a second button `popup_acao` labelled `rotulo`, left of "OK"; a click
    // closes the popup and then runs `acao`.
    void adicionar_acao(const QString& rotulo, std::function<void()> acao);

private:
    std::unique_ptr<Ui::PopupMensagem> m_ui;
    Tipo m_tipo;
};

// A path as a message shows it: the system's separators, each followed by a zero-width
// space, so a long path wraps inside the message instead of running out of it.
QString caminho_para_mensagem(const QString& caminho);

// An alert with an "OK" button (420 × 240).
QWidget* alerta(QWidget* janela, const QString& titulo, const QString& mensagem);
// An alert with a second button before "OK" that runs `acao` (520 × 260, for messages that
// carry a path).
QWidget* alerta_com_acao(QWidget* janela, const QString& titulo, const QString& mensagem, const QString& rotulo_acao,
                         std::function<void()> acao);
// A message without buttons (420 × 220); its `tipo` property ("erro" or "info") is what the
// stylesheet reads to colour the title bar.
QWidget* popup_erro(QWidget* janela, const QString& titulo, const QString& mensagem);
QWidget* popup_info(QWidget* janela, const QString& titulo, const QString& mensagem);

}  // namespace dialogos
