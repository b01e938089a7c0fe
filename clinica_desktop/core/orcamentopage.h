#pragma once

// The clinic program's own side of budgets: the agreed treatment value (parsed from what the
// user typed and stored in the patient's record) and the budget screen with its embedded
// mini-app, which shows the in-app cart and its totals.

#include "clinica_desktop/telas.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

namespace core {

// The Brazilian money format ("R$ 1.234,56"); anything that cannot be read as a number
// gives "R$ 0,00".
QString formatar_moeda(const QVariant& valor);

// The amount typed for the agreed value, or nothing when the text is not a valid
// non-negative amount. "R$" and white space are ignored; with both "," and "." the points
// group thousands and the comma is the decimal separator, otherwise either one is.
std::optional<double> _parse_valor(const QString& texto);

// Stores `valor` as the patient's agreed value: the record's `orcamento` becomes
// {valor_final, salvo_em: now}, in its place (at the end when new), every other key kept.
// Raises storage::FichaAusente when the patient has no record (nothing is created),
// storage::FichaIlegivel when the record is not a readable object, core::ErroArquivo when
// the write fails; the file is unchanged in all these cases.
void gravar_orcamento(const QString& base, const QString& paciente_slug, double valor);

}  // namespace core

namespace telas {

// The mini-app embedded in the budget screen (layout kv/orc_app.ui): its own screen manager
// `sm_orc` holds the result screen `qvr_resultado`.
class OrcApp : public Tela {
    Q_OBJECT
public:
    explicit OrcApp(QWidget* parent = nullptr) : Tela(parent) {}
};

// The budget screen. It reads the cart from the running application (`qvr_app`, found on
// entry) through the application's properties `total` and `procedimentos`, and removes
// entries through its operation `remover_proc`.
class OrcamentoPage : public Tela {
    Q_OBJECT
public:
    explicit OrcamentoPage(QWidget* parent = nullptr) : Tela(parent) {}

    // The running application; empty until the page is first entered.
    QPointer<QObject> qvr_app;

public Q_SLOTS:
    // Before each showing: connects the page to the application and writes the totals.
    void on_pre_enter();
    // Writes both totals into the page's labels and into the mini-app's result screen.
    void atualizar_totais();
    // Rebuilds the mini-app's list of cart entries, each with its remove button.
    void sincronizar_lista_resultado();
    // Prints the budget preview to the console.
    void imprimir_orcamento();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* tela_resultado() const;
    bool m_botoes_ligados = false;
};

}  // namespace telas
