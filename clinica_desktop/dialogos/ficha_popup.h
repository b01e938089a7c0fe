#pragma once

// The small popup that asks how the patient's treatment history is wanted: "Imprimir",
// "E-mail" or "WhatsApp". Each choice generates the history PDF and opens it in the
// system's viewer; the popup then closes. A click outside (or Escape) closes it too.
//
// Unlike the other dialogs it runs MainApp's operations itself, so it is built with main_app.

#include <QDialog>
#include <QString>
#include <memory>

class MainApp;

namespace Ui {
class FichaPopup;
}

namespace dialogos {

class FichaPopup : public QDialog {
    Q_OBJECT

public:
    // A missing slug is replaced by the app's current patient. Object name `popup_ficha`;
    // buttons `btn_ficha_imprimir`, `btn_ficha_email` and `btn_ficha_whatsapp`.
    explicit FichaPopup(MainApp* app_ref, const QString& paciente_slug = {});
    ~FichaPopup() override;

    // "imprimir", "email" or "whatsapp": runs the matching action, then closes the popup.
    void _acao(const QString& modo);

    MainApp* app_ref;
    QString paciente_slug;

private:
    std::unique_ptr<Ui::FichaPopup> m_ui;
};

}  // namespace dialogos
