#pragma once

// Moving an appointment of the agenda's day list: names the appointment ("Ana Sá, 05/03/2025
// às 14:30") and offers the new date (`ag_remarcar_data`, DD/MM/AAAA) and time
// (`ag_remarcar_hora`, HH:MM), both filled with the current ones. "Remarcar" (also Enter)
// hands them over with the signal `confirmado` and leaves the dialog open, so that the caller
// can refuse a wrong date or time and let the user correct it; the caller closes it with
// fechar(). "Cancelar" and Escape close it. Window-modal; deleted when it closes.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class DialogoRemarcar;
}

namespace dialogos {

class DialogoRemarcar : public QDialog {
    Q_OBJECT

public:
    // Object name `ag_popup_remarcar`; buttons `ag_btn_remarcar_ok` and `ag_btn_remarcar_cancelar`.
    DialogoRemarcar(QWidget* janela, const QString& descricao, const QString& data, const QString& hora);
    ~DialogoRemarcar() override;

    void abrir();
    void fechar();

Q_SIGNALS:
    void confirmado(const QString& data, const QString& hora);

private:
    std::unique_ptr<Ui::DialogoRemarcar> m_ui;
};

}  // namespace dialogos
