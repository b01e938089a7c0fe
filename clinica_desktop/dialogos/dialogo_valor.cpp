#include "clinica_desktop/dialogos/dialogo_valor.h"

#include "ui_dialogo_valor.h"

namespace dialogos {

DialogoValor::DialogoValor(QWidget* janela, const QString& nome)
    : QDialog(janela), m_ui(std::make_unique<Ui::DialogoValor>()) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Paciente: %1").arg(nome));
    setAccessibleName(windowTitle());
    setWindowModality(Qt::WindowModal);
    setFixedSize(520, 260);
    m_ui->lbl_orc_paciente->setText(windowTitle());

    connect(m_ui->btn_orc_cancelar, &QPushButton::clicked, this, &DialogoValor::fechar);
    // Enter in the field presses "Salvar", the dialog's default button; the field's own
    // returnPressed is not connected as well, or one Enter would save (or warn) twice.
    connect(m_ui->btn_orc_salvar, &QPushButton::clicked, this,
            [this] { Q_EMIT confirmado(m_ui->inp_orc_valor_final->text()); });
}

DialogoValor::~DialogoValor() = default;

void DialogoValor::abrir() {
    show();
    m_ui->inp_orc_valor_final->setFocus();
}

void DialogoValor::fechar() {
    m_pode_fechar = true;
    close();
}

void DialogoValor::reject() {
    if (m_pode_fechar) QDialog::reject();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_valor.cpp"
