#pragma once

// The certificate form: the patient's name, the kind ("Comparecimento (horário)": attendance
// on a date from one time to another; "Repouso (dias)": rest for a number of days from a
// date), the date (today at first), the times or the days, and an optional CID code with the
// tick of the patient's consent to print it (the guardian's, for a minor), with "Cancelar" /
// "Gerar atestado". A wrong date, time or CID, a CID without consent, an end before the start
// or zero days is told inside the dialog, which stays open; a valid certificate is handed
// over with `confirmado` and the dialog closes. Window-modal; deleted when it closes.

#include "clinica_desktop/core/documentos_pdf.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class DialogoAtestado;
}

namespace dialogos {

class DialogoAtestado : public QDialog {
    Q_OBJECT

public:
    // Object name `popup_atestado`. `nome` and `cpf` are the patient's; `hoje` fills the date;
    // `responsavel`, when it has a name, is the guardian the certificate names.
    DialogoAtestado(QWidget* janela, const QString& nome, const QString& cpf, const QDate& hoje,
                    const pessoa::Responsavel& responsavel = {});
    ~DialogoAtestado() override;

    void abrir();
    // The certificate as typed (not checked).
    documentos_pdf::Atestado atestado() const;
    // The text of the last complaint, or empty.
    QString erro() const;

public Q_SLOTS:
    void gerar();

Q_SIGNALS:
    void confirmado(const documentos_pdf::Atestado& atestado);

private:
    void mostrar_tipo();
    std::unique_ptr<Ui::DialogoAtestado> m_ui;
    QString m_nome, m_cpf;
    pessoa::Responsavel m_responsavel;
};

}  // namespace dialogos
