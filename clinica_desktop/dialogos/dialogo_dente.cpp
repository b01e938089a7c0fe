#include "clinica_desktop/dialogos/dialogo_dente.h"

#include "clinica_desktop/dialogos/mensagem.h"
#include "ui_dialogo_dente.h"

namespace dialogos {

DialogoDente::DialogoDente(QWidget* janela, const QString& codigo, bool exportar)
    : QDialog(janela), m_ui(std::make_unique<Ui::DialogoDente>()) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dente %1").arg(codigo));
    setAccessibleName(windowTitle());
    setModal(true);
    setFixedSize(520, 360);
    m_ui->lbl_dente->setText(windowTitle());
    m_ui->odo_inp_procedimento->setPlaceholderText(QStringLiteral("Procedimento para dente %1").arg(codigo));
    m_ui->odo_chk_exportar->setChecked(exportar);

    connect(m_ui->odo_btn_cancelar_dente, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->odo_btn_salvar_dente, &QPushButton::clicked, this, [this] {
        Q_EMIT salvo(m_ui->odo_inp_procedimento->toPlainText().trimmed(), m_ui->odo_chk_exportar->isChecked());
        accept();
    });
}

DialogoDente::~DialogoDente() = default;

void DialogoDente::abrir() {
    // Over the middle of the window, whatever the window manager would choose.
    if (parentWidget() && parentWidget()->isVisible()) move(canto_centrado(parentWidget(), size()));
    open();
    m_ui->odo_inp_procedimento->setFocus();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_dente.cpp"
