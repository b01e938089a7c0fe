#pragma once

// A question with two answers, in the look of the message popups: a title bar, the message and
// two buttons side by side. Pressing one closes the dialog and reports which with the signal
// `escolhido` (1 for the left button, 2 for the right one); Escape closes it without an answer.
// Window-modal and frameless; deleted when it closes.
//
// Used where a save would otherwise guess: a namesake of an existing patient, an agreed value
// that may be written either way, removing the clinic's logo, cancelling an appointment.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class DialogoEscolha;
}

namespace dialogos {

class DialogoEscolha : public QDialog {
    Q_OBJECT

public:
    // `nome` is the dialog's object name; the message is `escolha_msg`, the buttons
    // `btn_escolha_1` (left, in the secondary look) and `btn_escolha_2`.
    DialogoEscolha(QWidget* janela, const QString& nome, const QString& titulo, const QString& mensagem,
                   const QString& opcao_1, const QString& opcao_2);
    ~DialogoEscolha() override;

    // Shows it over the middle of the window with button `foco` (1 or 2) focused, so that an
    // Enter pressed out of habit takes the harmless answer.
    void abrir(int foco);

Q_SIGNALS:
    void escolhido(int opcao);

private:
    std::unique_ptr<Ui::DialogoEscolha> m_ui;
};

}  // namespace dialogos
