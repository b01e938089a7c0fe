/*
 * Runs the certificate form from typed text to a checked Atestado. The constructor fills the
 * fields and keeps the patient's and guardian's data, which atestado() later joins with what is on
 * screen. Pressing the generate button runs gerar(), which has documentos_pdf judge that result: a
 * problem is shown in the error label and the form stays open, otherwise confirmado carries the
 * certificate out and the dialog closes. Unreadable dates and times are not refused while reading;
 * they travel as invalid values until that check.
 */
#include "clinica_desktop/dialogos/dialogo_atestado.h"

#include "clinica_desktop/agenda.h"
#include "clinica_desktop/dialogos/mensagem.h"
#include "ui_dialogo_atestado.h"

#include <QTime>

namespace dialogos {

using documentos_pdf::Atestado;

namespace {

// "16/12/2026" or "16/12/26"; an invalid date otherwise.
QDate ler_data(const QString& texto) {
    // The four-digit formats come first, so a full year is not tried as a short one. Qt reads a
    // two-digit year as 19xx: "16/12/26" fails the first two formats, becomes 1926 with the third
    // and leaves here as 2026.
    const QString t = texto.trimmed();
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(formato));
        if (d.isValid()) {
            if (d.year() < 1950) d = d.addYears(100);  // two-digit years are this century's
            return d;
        }
    }
    return {};
}

// "14:00", "14h", "1400" and the like, as the agenda reads them; invalid otherwise.
QTime ler_hora(const QString& texto) {
    // Text the agenda cannot read becomes a null QTime, which the check in gerar() receives like
    // any other value.
    const auto h = agenda::parse_hora_flex(texto);
    return h ? QTime::fromString(*h, QStringLiteral("HH:mm")) : QTime();
}

}  // namespace

DialogoAtestado::DialogoAtestado(QWidget* janela, const QString& nome, const QString& cpf, const QDate& hoje,
                                 const pessoa::Responsavel& responsavel)
    : QDialog(janela, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::DialogoAtestado>()),
      m_nome(nome), m_cpf(cpf), m_responsavel(responsavel) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Atestado"));
    setAccessibleName(windowTitle());
    setWindowModality(Qt::WindowModal);
    setFixedWidth(600);
    m_ui->popup_titulo->setText(windowTitle());
    m_ui->at_lbl_paciente->setText(QStringLiteral("Paciente: %1").arg(nome));
    m_ui->at_lbl_paciente->setAccessibleName(m_ui->at_lbl_paciente->text());
    m_ui->at_inp_data->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    m_ui->at_inp_cid->setMaxLength(8);
    // A minor's consent is given by the guardian, who is named on the form.
    if (!m_responsavel.nome.trimmed().isEmpty()) {
        // This replaces the patient-only text set above, and the accessible name is copied again
        // because it does not follow the label's text.
        m_ui->at_lbl_paciente->setText(QStringLiteral("Paciente: %1\nResponsável: %2")
                                           .arg(nome, documentos_pdf::texto_do_responsavel(m_responsavel)));
        m_ui->at_lbl_paciente->setAccessibleName(m_ui->at_lbl_paciente->text());
        m_ui->at_chk_cid->setText(QStringLiteral("O(a) responsável autoriza o CID no atestado"));
        m_ui->at_chk_cid->setAccessibleName(m_ui->at_chk_cid->text());
    }
    m_ui->at_lbl_erro->hide();
    m_ui->at_lbl_erro->setAccessibleName(QStringLiteral("Aviso"));
    for (QPushButton* b : {m_ui->at_btn_cancelar, m_ui->at_btn_gerar}) {
        // Polishing applies the stylesheet now, so that sizes it sets come before the fixed height
        // and do not replace it later.
        b->ensurePolished();
        b->setFixedHeight(44);
    }
    connect(m_ui->at_btn_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->at_btn_gerar, &QPushButton::clicked, this, &DialogoAtestado::gerar);
    connect(m_ui->at_rad_repouso, &QRadioButton::toggled, this, &DialogoAtestado::mostrar_tipo);
    // The signal fires only when the button changes, so the starting choice has to be applied by
    // hand.
    mostrar_tipo();
}

// Defined here because the header only declares Ui::DialogoAtestado, and m_ui needs the full type
// to delete it.
DialogoAtestado::~DialogoAtestado() = default;

void DialogoAtestado::abrir() {
    // The size must be final before the move, since the centred corner is worked out from it.
    adjustSize();
    move(canto_centrado(parentWidget(), size()));
    open();
    m_ui->at_inp_inicio->setFocus();
}

// Matches the labels and enabled fields to the kind chosen. Fields of the other kind are disabled
// but not cleared, so switching back finds what was typed.
void DialogoAtestado::mostrar_tipo() {
    const bool repouso = m_ui->at_rad_repouso->isChecked();
    m_ui->at_lbl_data->setText(repouso ? QStringLiteral("Início do repouso") : QStringLiteral("Data do atendimento"));
    m_ui->at_inp_data->setAccessibleName(m_ui->at_lbl_data->text());
    for (QWidget* w : {static_cast<QWidget*>(m_ui->at_lbl_inicio), static_cast<QWidget*>(m_ui->at_inp_inicio),
                       static_cast<QWidget*>(m_ui->at_lbl_fim), static_cast<QWidget*>(m_ui->at_inp_fim)})
        w->setEnabled(!repouso);
    m_ui->at_lbl_dias->setEnabled(repouso);
    m_ui->at_spn_dias->setEnabled(repouso);
}

// Reads the fields of both kinds whatever the choice, so times may be filled in a rest certificate
// and days in an attendance one; tipo tells which of them count.
Atestado DialogoAtestado::atestado() const {
    Atestado a;
    a.tipo = m_ui->at_rad_repouso->isChecked() ? Atestado::Tipo::Repouso : Atestado::Tipo::Comparecimento;
    a.paciente = m_nome;
    a.cpf = m_cpf;
    a.data = ler_data(m_ui->at_inp_data->text());
    a.inicio = ler_hora(m_ui->at_inp_inicio->text());
    a.fim = ler_hora(m_ui->at_inp_fim->text());
    a.dias = m_ui->at_spn_dias->value();
    a.cid = m_ui->at_inp_cid->text().trimmed();
    a.cid_autorizado = m_ui->at_chk_cid->isChecked();
    a.responsavel = m_responsavel;
    return a;
}

// isHidden() reflects the label's own hide() and show(), so the answer does not depend on the
// dialog itself being on screen.
QString DialogoAtestado::erro() const { return m_ui->at_lbl_erro->isHidden() ? QString() : m_ui->at_lbl_erro->text(); }

void DialogoAtestado::gerar() {
    Atestado a = atestado();
    if (const auto problema = documentos_pdf::problema_do_atestado(a)) {
        m_ui->at_lbl_erro->setText(*problema);
        m_ui->at_lbl_erro->setAccessibleDescription(*problema);
        m_ui->at_lbl_erro->show();
        // The label now takes up room, so the dialog grows to fit the message.
        adjustSize();
        return;
    }
    // The code is replaced by its normalized form only after the check has passed; when there is
    // none, the trimmed text stays as it is.
    if (const auto cid = documentos_pdf::cid_normalizado(a.cid)) a.cid = *cid;
    // Sent before accept(), because closing also schedules the dialog for deletion.
    Q_EMIT confirmado(a);
    accept();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_dialogo_atestado.cpp"
