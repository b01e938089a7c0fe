#pragma once

// The agreed-value popup of the budget: the patient's name, the value typed by the user and
// "Cancelar"/"Salvar". Window-modal and without a close button; Escape does nothing, so only
// its buttons close it. "Salvar" and Enter in the input hand the typed text over with the
// signal `confirmado`; the receiver checks it and calls fechar() when it is done.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class DialogoValor;
}

namespace dialogos {

class DialogoValor : public QDialog {
    Q_OBJECT

public:
    // `nome` is the patient's name as shown.
    DialogoValor(QWidget* janela, const QString& nome);
    ~DialogoValor() override;

    // Shows it with the value input focused.
    void abrir();
    // Closes it (and deletes it), as its buttons do.
    void fechar();

Q_SIGNALS:
    // The input's text as typed.
    void confirmado(const QString& texto);

protected:
    void reject() override;

private:
    std::unique_ptr<Ui::DialogoValor> m_ui;
    bool m_pode_fechar = false;
};

}  // namespace dialogos
