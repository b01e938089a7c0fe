#pragma once

// The warning of a double booking: the time asked for is already taken (by another patient
// or by the same one). It names who has it and offers "Agendar mesmo assim", which hands the
// decision over with the signal `confirmado`, and "Cancelar", which only closes it (as Escape
// does). Window-modal and frameless, in the look of the message popups; "Cancelar" has the
// focus, so an Enter pressed out of habit books nothing.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

namespace Ui {
class DialogoConflito;
}

namespace dialogos {

// "Maria", "Maria e José", "Ana, Maria e José".
QString juntar_nomes(const QStringList& nomes);

// The warning's text for day `data` (dd/mm/yyyy) and time `hora` taken by `nomes`.
QString texto_conflito(const QString& data, const QString& hora, const QStringList& nomes);

class DialogoConflito : public QDialog {
    Q_OBJECT

public:
    // Object name `ag_popup_conflito`; message `ag_conflito_msg`; buttons
    // `ag_btn_agendar_mesmo_assim` and `ag_btn_cancelar_conflito`.
    DialogoConflito(QWidget* janela, const QString& titulo, const QString& mensagem);
    ~DialogoConflito() override;

    // Shows it over the middle of the window, "Cancelar" focused.
    void abrir();

Q_SIGNALS:
    // "Agendar mesmo assim" was pressed; the dialog closes itself.
    void confirmado();

private:
    std::unique_ptr<Ui::DialogoConflito> m_ui;
};

}  // namespace dialogos
