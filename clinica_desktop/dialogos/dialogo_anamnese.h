#pragma once

// The patient's medical history (anamnese): one row per question of the fixed list, with "Sim"
// and "Não" (none chosen: not answered; a second click on the chosen one clears it), a note
// and "Alerta" to show the note as an alert; then free notes and "Cancelar"/"Salvar".
// Window-modal. "Salvar" (and Enter outside the notes) hands the history over with the
// signal `confirmado`; the receiver saves it and calls fechar() when it is done, so a failed
// save leaves what was typed on screen. "Cancelar" closes it without saving; Escape does
// nothing, so a slip of the key never throws away a history being typed.

#include "clinica_desktop/core/anamnese.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogoAnamnese;
}

namespace dialogos {

class DialogoAnamnese : public QDialog {
    Q_OBJECT

public:
    // `nome`: the patient's name as shown; `atual`: the history as stored.
    DialogoAnamnese(QWidget* janela, const QString& nome, const anamnese::Anamnese& atual);
    ~DialogoAnamnese() override;

    // Shows it with the first question focused.
    void abrir();
    // Closes it (and deletes it).
    void fechar();
    // The history as filled in on screen.
    anamnese::Anamnese valor() const;

Q_SIGNALS:
    void confirmado(const anamnese::Anamnese& anamnese);

protected:
    void reject() override;

private:
    struct Linha {
        QAbstractButton* sim = nullptr;
        QAbstractButton* nao = nullptr;
        QLineEdit* obs = nullptr;
        QCheckBox* alerta = nullptr;
    };
    void montar_linhas(const anamnese::Anamnese& atual);

    std::unique_ptr<Ui::DialogoAnamnese> m_ui;
    std::vector<Linha> m_linhas;
    bool m_pode_fechar = false;
};

// "16/12/2026 09:05" of a stored "2026-12-16T09:05:30"; the text as it is when it is not one.
QString data_hora_legivel(const QString& iso);

}  // namespace dialogos
