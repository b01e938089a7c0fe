#pragma once

// The prescription form: the patient's name and the alerts of the patient's medical history
// (the red line), the inputs of one medicine (name, quantity, how to use it, internal or
// external use), "Adicionar à receita" that puts it in the list below, "Remover da receita"
// for the line chosen in the list, the tick for the two copies of an antimicrobial's
// prescription, and "Cancelar" / "Gerar receituário". Enter in an input adds the medicine
// typed. A medicine that an allergy alert speaks against is added only after a question that
// names the alert (`popup_alerta_alergia`). An antimicrobial in the list ticks the two copies
// and holds the tick. "Gerar receituário" with a medicine typed but not added adds it first;
// with an empty list the dialog says what is missing. A valid prescription is handed over with
// `confirmado` and the dialog closes. Window-modal; deleted when it closes.

#include "clinica_desktop/core/documentos_pdf.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class DialogoReceituario;
}

namespace dialogos {

class DialogoReceituario : public QDialog {
    Q_OBJECT

public:
    // Object name `popup_receituario`; `nome` is the patient's name as shown, `alertas` the
    // alerts of the patient's medical history, `responsavel` (when it has a name) the guardian
    // the prescription names.
    DialogoReceituario(QWidget* janela, const QString& nome, const QStringList& alertas = {},
                       const pessoa::Responsavel& responsavel = {});
    ~DialogoReceituario() override;

    void abrir();
    const std::vector<documentos_pdf::Medicamento>& itens() const { return m_itens; }
    bool duas_vias() const;

public Q_SLOTS:
    // Adds the medicine typed, or asks first when an allergy alert speaks against it; false
    // (and the reason shown) when its name is empty.
    bool adicionar();
    void remover_selecionado();
    void gerar();

Q_SIGNALS:
    void confirmado(const std::vector<documentos_pdf::Medicamento>& itens, bool duas_vias);

protected:
    // Enter in a medicine's input adds it and goes no further (not to the default button).
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostrar_erro(const QString& texto);
    void atualizar_lista();
    // The medicine typed goes on the list (after the allergy question, when there is one),
    // then `depois` runs; false when no name is typed.
    bool incluir_digitado(std::function<void()> depois);
    void incluir(const documentos_pdf::Medicamento& m);
    void concluir();
    std::unique_ptr<Ui::DialogoReceituario> m_ui;
    std::vector<documentos_pdf::Medicamento> m_itens;
    QStringList m_alertas;
    bool m_duas_vias_marcada = false;  // the user's own tick, kept while an antimicrobial holds it
};

}  // namespace dialogos
