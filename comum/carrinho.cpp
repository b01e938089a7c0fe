/*
 * Keeps a running total in step with a list of entries; the practised value is 1.3 times a table
 * value, so 100 gives 130.
 */
#include "comum/carrinho.h"

namespace comum {

double valor_praticado(double tabela) { return tabela * 1.3; }

void Carrinho::adicionar(const ItemProcedimento& item) {
    procedimentos.append(item);
    total += item.valor;
}

bool Carrinho::remover(int indice) {
    if (indice < 0 || indice >= procedimentos.size()) return false;
    // Subtract before removing, while the index still names this entry.
    total -= procedimentos.at(indice).valor;
    procedimentos.removeAt(indice);
    return true;
}

void Carrinho::somar_de_novo() {
    double soma = 0.0;
    for (const ItemProcedimento& item : procedimentos) soma += item.valor;
    total = soma;
}

}  // namespace comum
