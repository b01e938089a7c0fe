/*
 * Words the double-booking warning and shows it with two ways out. The caller builds the message
 * with texto_conflito(), passes it to the constructor and calls abrir(), which returns at once; a
 * decision to book arrives later through `confirmado`, and cancelling emits only QDialog's own
 * signals.
 */
#include "clinica_desktop/dialogos/dialogo_conflito.h"

#include "clinica_desktop/dialogos/mensagem.h"
#include "ui_dialogo_conflito.h"

namespace dialogos {

QString juntar_nomes(const QStringList& nomes) {
    // value(0) gives an empty string for an empty list, where last() would not be allowed. With
    // three names, the first two are joined as "Ana, Maria" and " e José" follows.
    if (nomes.size() <= 1) return nomes.value(0);
    return nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.last();
}

QString texto_conflito(const QString& data, const QString& hora, const QStringList& nomes) {
    // The three-argument arg() fills all places in one pass, so a "%1" inside a name is not
    // replaced.
    return QStringLiteral("Já existe agendamento em %1 às %2 para %3.\nDeseja agendar mesmo assim?")
        .arg(data, hora, juntar_nomes(nomes));
}

DialogoConflito::DialogoConflito(QWidget* janela, const QString& titulo, const QString& mensagem)
    : QDialog(janela, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::DialogoConflito>()) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);
    m_ui->popup_titulo->setText(titulo);
    m_ui->ag_conflito_msg->setText(mensagem);
    m_ui->ag_conflito_msg->setAccessibleName(mensagem);
    for (QPushButton* b : {m_ui->ag_btn_cancelar_conflito, m_ui->ag_btn_agendar_mesmo_assim}) {
        // The stylesheet's sizes first, so the fixed height wins.
        b->ensurePolished();
        b->setFixedHeight(44);
    }
    connect(m_ui->ag_btn_cancelar_conflito, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->ag_btn_agendar_mesmo_assim, &QPushButton::clicked, this, [this] {
        // Closes first, so receivers run with the warning already gone; Qt defers the deletion, so
        // emitting afterwards still works.
        accept();
        Q_EMIT confirmado();
    });
}

DialogoConflito::~DialogoConflito() = default;

void DialogoConflito::abrir() {
    adjustSize();
    move(canto_centrado(parentWidget(), size()));
    open();
    m_ui->ag_btn_cancelar_conflito->setFocus();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_conflito.cpp"
