/*
 * Asks what to do with one patient's record and passes the choice straight to MainApp. The
 * constructor settles the patient, places the popup and wires its buttons to one shared handler,
 * which tells them apart by a text read from each button. The handler runs the matching operation,
 * logs a failure and closes the popup, which then deletes itself.
 */
#include "clinica_desktop/dialogos/ficha_popup.h"

#include "clinica_desktop/main_app.h"
#include "comum/log.h"
#include "ui_ficha_popup.h"

#include <QApplication>
#include <QScreen>
#include <exception>

namespace dialogos {

// The current patient is read once, here; a later change in the app does not alter an open popup.
FichaPopup::FichaPopup(MainApp* app, const QString& slug)
    : QDialog(app ? app->janela() : nullptr, Qt::Popup | Qt::FramelessWindowHint),
      app_ref(app),
      paciente_slug(slug.isEmpty() && app ? app->_paciente_atual() : slug),
      m_ui(std::make_unique<Ui::FichaPopup>()) {
    comum::log_linha(QStringLiteral("[POPUP] paciente recebido: %1").arg(paciente_slug));
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(440, 260);
    // The question wraps 10 px inside the label's width.
    m_ui->lbl_ficha_pergunta->setContentsMargins(5, 0, 5, 0);
    for (QPushButton* b : {m_ui->btn_ficha_imprimir, m_ui->btn_ficha_email, m_ui->btn_ficha_whatsapp}) {
        const QString modo = b->property("modo").toString();
        connect(b, &QPushButton::clicked, this, [this, modo] { _acao(modo); });
    }

    QWidget* janela = parentWidget();
    const QRect area = janela && janela->isVisible() ? janela->frameGeometry()
                                                      : QApplication::primaryScreen()->availableGeometry();
    // Relies on the fixed size set above: a centre at (700, 400) minus half of 440 × 260 gives the
    // corner (480, 270).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

FichaPopup::~FichaPopup() = default;

// An unknown mode or a missing app runs nothing, and a std::exception is only logged, so the popup
// still closes.
void FichaPopup::_acao(const QString& modo) {
    comum::log_linha(QStringLiteral("[POPUP] ação: %1").arg(modo));
    comum::log_linha(QStringLiteral("[POPUP] paciente usado: %1").arg(paciente_slug));
    if (app_ref) {
        try {
            if (modo == QLatin1String("imprimir"))
                app_ref->_acao_imprimir_ficha(paciente_slug);
            else if (modo == QLatin1String("email"))
                app_ref->_acao_enviar_email_ficha(paciente_slug);
            else if (modo == QLatin1String("whatsapp"))
                app_ref->_acao_enviar_whatsapp_ficha(paciente_slug);
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[FICHA] erro geral: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    close();
}

}  // namespace dialogos

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_ficha_popup.cpp"
