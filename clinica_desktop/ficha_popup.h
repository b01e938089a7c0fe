#pragma once

// The small popup that asks how the patient's treatment history is wanted: "Imprimir",
// "E-mail" or "WhatsApp". Each choice generates the history PDF and opens it in the
// system's viewer; the popup then closes. A click outside closes it too.

#include <QFrame>
#include <QString>

class MainApp;

class FichaPopup : public QFrame {
public:
    // A missing slug is replaced by the app's current patient.
    explicit FichaPopup(MainApp* app_ref, const QString& paciente_slug = {});

    // "imprimir", "email" or "whatsapp": runs the matching action, then closes the popup.
    void _acao(const QString& modo);

    MainApp* app_ref;
    QString paciente_slug;
};
