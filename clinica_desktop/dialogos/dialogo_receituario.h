#pragma once

// The prescription form: the patient's name, the inputs of one medicine (name, quantity,
// how to use it, internal or external use), "Adicionar à receita" that puts it in the list
// below, "Remover da receita" for the line chosen in the list, and "Cancelar" / "Gerar
// receituário". Enter in an input adds the medicine typed. "Gerar receituário" with a medicine
// typed but not added adds it first; with an empty list the dialog says what is missing. A
// valid prescription is handed over with `confirmado` and the dialog closes. Window-modal;
// deleted when it closes.

#include "clinica_desktop/core/documentos_pdf.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

namespace Ui {
class DialogoReceituario;
}

namespace dialogos {

class DialogoReceituario : public QDialog {
    Q_OBJECT

public:
    // Object name `popup_receituario`; `nome` is the patient's name as shown.
    DialogoReceituario(QWidget* janela, const QString& nome);
    ~DialogoReceituario() override;

    void abrir();
    const std::vector<documentos_pdf::Medicamento>& itens() const { return m_itens; }

public Q_SLOTS:
    // Adds the medicine typed; false (and the reason shown) when its name is empty.
    bool adicionar();
    void remover_selecionado();
    void gerar();

Q_SIGNALS:
    void confirmado(const std::vector<documentos_pdf::Medicamento>& itens);

protected:
    // Enter in a medicine's input adds it and goes no further (not to the default button).
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostrar_erro(const QString& texto);
    void atualizar_lista();
    std::unique_ptr<Ui::DialogoReceituario> m_ui;
    std::vector<documentos_pdf::Medicamento> m_itens;
};

}  // namespace dialogos
