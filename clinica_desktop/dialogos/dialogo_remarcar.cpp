/*
 * Offers a date and a time for editing and passes both texts on as typed, without trimming or
 * checking them. `confirmado` can come several times from one dialog, once for each press of the
 * button, until the receiver is satisfied and calls fechar().
 */
#include "clinica_desktop/dialogos/dialogo_remarcar.h"

#include "clinica_desktop/dialogos/mensagem.h"
#include "ui_dialogo_remarcar.h"

namespace dialogos {

DialogoRemarcar::DialogoRemarcar(QWidget* janela, const QString& descricao, const QString& data, const QString& hora)
    : QDialog(janela, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::DialogoRemarcar>()) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Remarcar agendamento"));
    setAccessibleName(windowTitle());
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);
    m_ui->popup_titulo->setText(windowTitle());
    m_ui->ag_remarcar_msg->setText(descricao);
    m_ui->ag_remarcar_msg->setAccessibleName(descricao);
    m_ui->ag_remarcar_data->setText(data);
    m_ui->ag_remarcar_hora->setText(hora);
    for (QPushButton* b : {m_ui->ag_btn_remarcar_cancelar, m_ui->ag_btn_remarcar_ok}) {
        b->ensurePolished();
        b->setFixedHeight(44);
    }
    connect(m_ui->ag_btn_remarcar_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // No accept() here, so the inputs keep their text for a correction after a refusal.
    connect(m_ui->ag_btn_remarcar_ok, &QPushButton::clicked, this,
            [this] { Q_EMIT confirmado(m_ui->ag_remarcar_data->text(), m_ui->ag_remarcar_hora->text()); });
}

DialogoRemarcar::~DialogoRemarcar() = default;

void DialogoRemarcar::abrir() {
    // The size must be final before the position is computed from it.
    adjustSize();
    move(canto_centrado(parentWidget(), size()));
    open();
    m_ui->ag_remarcar_data->setFocus();
    // With the whole date selected, typing replaces it.
    m_ui->ag_remarcar_data->selectAll();
}

// Ends with the accepted result, whereas cancelling goes through reject(); WA_DeleteOnClose then
// deletes the dialog, so the caller must not keep using its pointer.
void DialogoRemarcar::fechar() { accept(); }

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_remarcar.cpp"
