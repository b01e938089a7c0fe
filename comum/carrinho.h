#pragma once

// The budget cart both programs keep: the entries in the order added and the table total.
// No widgets: the screens show it, the cart only counts. Both programs' MainApp derive from
// it, so `procedimentos` and `total` stay their own state.

#include "comum/lista_procedimentos.h"

namespace comum {

// The practised value of a table value: what the clinic charges.
double valor_praticado(double tabela);

struct Carrinho {
    QList<ItemProcedimento> procedimentos;
    double total = 0.0;

    // Appends the entry and adds its amount to the total.
    void adicionar(const ItemProcedimento& item);
    // Removes entry `indice` and subtracts its amount from the total (the total keeps the
    // residue of the additions); false, and nothing changes, when there is no such entry.
    bool remover(int indice);
    // Sets the total to the sum of the entries, recomputed from the first.
    void somar_de_novo();
    double praticado() const { return valor_praticado(total); }
};

}  // namespace comum
