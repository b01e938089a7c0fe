// Treatment-history report; its send/print popup is dialogos::FichaPopup.

#include "clinica_desktop/core/anamnese.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/ficha_pdf.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/dialogos/ficha_popup.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/apoio.h"
#include "comum/log.h"

#include <QApplication>
#include <QFileInfo>
#include <exception>

namespace {

using telas::apoio::erro_de;
using telas::apoio::CursorOcupado;

}  // namespace

// Uses the given slug, or the current patient when it is empty. The slug is settled once here and
// handed to the popup, so a later change of active patient does not alter the argument it was
// built with.
void MainApp::abrir_popup_ficha(const QString& paciente_slug) {
    const QString slug = paciente_slug.isEmpty() ? _paciente_atual() : paciente_slug;
    comum::log_linha(QStringLiteral("[APP] abrir_popup_ficha paciente: %1").arg(slug));
    // The previous popup is closed before the pointer is overwritten, since afterwards this class
    // could no longer reach it through _ficha_popup.
    if (_ficha_popup) _ficha_popup->close();
    auto* popup = new dialogos::FichaPopup(this, slug);
    _ficha_popup = popup;
    popup->show();
}

void MainApp::abrir_arquivo_sistema(const QString& path) {
    // An empty path or a file that is gone ends here silently: no log line and no message.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    // The callback carries the failure: its text goes to the log, while the user's message gets
    // the path and the iniciou flag.
    _abrir_com_sistema(path, [this, path](const QString& erro, bool iniciou) {
        comum::log_linha(QStringLiteral("[POPUP] Falha ao abrir arquivo: %1").arg(erro));
        _avisar_arquivo_nao_aberto(QStringLiteral("Ficha"), path, iniciou);
    });
}

namespace {
// The three actions differ only in their log line.
void acao_ficha(MainApp* app, const QString& arg, const char* rotulo) {
    const QString slug = arg.isEmpty() ? app->_paciente_atual() : arg;
    // Both values go in through one arg call, so a "%1" inside a slug would not be substituted
    // again. With " (email)" and slug "ana" the line reads "[FICHA] paciente ativo (email): ana".
    comum::log_linha(QStringLiteral("[FICHA] paciente ativo%1: %2").arg(QString::fromLatin1(rotulo), slug));
    QString pdf;
    bool sem_logo = false;
    {
        // The inner block ends this object's life before the logo warning or the opening of the
        // file, so it covers the PDF generation only.
        CursorOcupado ocupado;
        pdf = app->gerar_ficha_pdf(slug, {}, &sem_logo);
    }
    // With no patient, or after an exception, gerar_ficha_pdf has already shown its own alert, so
    // nothing more is said here.
    if (pdf.isEmpty()) return;
    // Opening the file is passed on as the next step after the warning, whose text is empty when
    // the logo was readable. The lambda holds its own copy of the path and needs none of this
    // function's locals.
    app->_avisar_e_seguir(QStringLiteral("Ficha"), sem_logo ? telas::apoio::aviso_logo_ilegivel() : QString(),
                          [app, pdf] { app->abrir_arquivo_sistema(pdf); });
}
}  // namespace

void MainApp::_acao_imprimir_ficha(const QString& paciente_slug) { acao_ficha(this, paciente_slug, ""); }
void MainApp::_acao_enviar_email_ficha(const QString& paciente_slug) { acao_ficha(this, paciente_slug, " (email)"); }
void MainApp::_acao_enviar_whatsapp_ficha(const QString& paciente_slug) {
    acao_ficha(this, paciente_slug, " (whatsapp)");
}

// Settles the patient first, then gathers name, clinic, entries, value and alerts for the PDF, and
// returns its path or an empty string. The early exits leave sem_logo untouched, so the caller
// must initialise it.
QString MainApp::gerar_ficha_pdf(const QString& paciente_slug, const QString& json_especifico, bool* sem_logo) {
    // The slug: the argument, else the first active-patient slot that is set.
    QString slug = paciente_slug;
    if (slug.isEmpty()) {
        // Order decides: with the first slot empty, the second "ana" and the third "bia", the slug
        // is "ana".
        for (const QString* s : {&_odo_paciente_atual, &_cad_paciente_sel, &paciente_ativo}) {
            if (!s->isEmpty()) {
                slug = *s;
                break;
            }
        }
    }
    // A specific record names its own patient.
    const bool especifico = !json_especifico.isEmpty();
    if (especifico && QFileInfo(json_especifico).isFile()) {
        // This try is separate from the main one, so an unreadable record only costs its patient
        // name and the slug found so far stays.
        try {
            const core::Json reg = storage::load_odonto_json(json_especifico);
            const QString paciente = core::texto_json(reg, "paciente").trimmed();
            // Replaces even a slug passed as argument; a blank name in the record changes nothing.
            if (!paciente.isEmpty()) slug = storage::slugify_name(paciente);
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[FICHA] erro lendo paciente do json: %1").arg(erro_de(e)));
        }
    }
    // Nobody to print.
    if (slug.isEmpty()) {
        _alert(QStringLiteral("Ficha"), QStringLiteral("Selecione um paciente antes de gerar a ficha."));
        return {};
    }
    try {
        // The patient becomes the active one everywhere.
        _odo_paciente_atual = slug;
        _cad_paciente_sel = slug;
        paciente_ativo = slug;
        comum::log_linha(QStringLiteral("[FICHA] paciente ativo: %1").arg(slug));

        // The name printed.
        const core::Json ficha = storage::load_patient_profile(m_base, slug);
        QString nome = core::so_texto_json(ficha, "nome").trimmed();
        if (nome.isEmpty()) nome = storage::titulo_slug(slug);

        // The clinic.
        const ficha_pdf::DadosClinica clinica = ficha_pdf::dados_da_clinica(m_base);
        if (sem_logo) *sem_logo = clinica.logo_ilegivel;

        // The records and their entries.
        const QString pasta_odonto = storage::patient_folder(m_base, slug, QStringLiteral("odontograma"));
        QStringList registros;
        if (especifico) {
            // A given path that is not a file leaves the list empty; it does not fall back to the
            // patient's other records.
            if (QFileInfo(json_especifico).isFile()) registros << json_especifico;
        } else {
            registros = storage::list_jsons(pasta_odonto);
        }
        const auto entradas = ficha_pdf::entradas_dos_registros(registros);

        // The agreed value.
        const std::optional<double> valor = ficha_pdf::valor_do_orcamento(ficha);

        // The alerts of the medical history, under the patient's name.
        const QStringList alertas = anamnese::alertas(anamnese::ler(ficha));

        // The PDF.
        const QString pdf = ficha_pdf::gerar_ficha_historico_pdf(nome, entradas, storage::patient_folder(m_base, slug),
                                                                 clinica, valor, alertas);
        comum::log_linha(QStringLiteral("[FICHA] PDF gerado: %1").arg(pdf));
        return pdf;
    } catch (const std::exception& e) {
        // The exception's text goes to the log only; the user sees a general message and the
        // caller gets an empty path.
        comum::log_linha(QStringLiteral("[FICHA] erro geral: %1").arg(erro_de(e)));
        _alert(QStringLiteral("Ficha"), QStringLiteral("Não foi possível gerar a ficha."));
        return {};
    }
}
