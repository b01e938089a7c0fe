#pragma once

// The clinic program's budget screen with its embedded mini-app, which shows the in-app cart
// and its totals. The agreed value it stores is read and written by core/valor_combinado.

#include "clinica_desktop/core/valor_combinado.h"
#include "clinica_desktop/telas.h"

#include <QIcon>
#include <QPointer>
#include <QString>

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
    // The remove buttons' icon.
    QIcon icone_lixeira() const;
    bool m_botoes_ligados = false;
};

}  // namespace telas
