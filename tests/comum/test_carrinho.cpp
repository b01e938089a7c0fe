// The budget cart both programs keep: entries, the table total and the practised value.

#include "comum/carrinho.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using comum::Carrinho;

TEST(Carrinho, OperacoesMantemEntradasETotal) {
    const struct {
        const char* nome;
        std::function<void(Carrinho&)> passos;
        std::vector<QString> restam;
        double total;
    } casos[] = {
        {"vazio", [](Carrinho&) {}, {}, 0.0},
        {"somas na ordem",
         [](Carrinho& c) {
             c.adicionar({"a", 0.1});
             c.adicionar({"b", 0.2});
         },
         {"a", "b"}, 0.1 + 0.2},
        {"remover subtrai e guarda o residuo",
         [](Carrinho& c) {
             c.adicionar({"a", 0.1});
             c.adicionar({"b", 0.2});
             // Removal subtracts the price from the running total instead of adding up what is
             // left, so the total ends at about 0.20000000000000004, not 0.2.
             EXPECT_TRUE(c.remover(0));
         },
         {"b"}, (0.1 + 0.2) - 0.1},
        {"somar de novo tira o residuo",
         [](Carrinho& c) {
             c.adicionar({"a", 0.1});
             c.adicionar({"b", 0.2});
             c.remover(0);
             // Rebuilds the total from the remaining entries alone, which brings it to exactly
             // 0.2.
             c.somar_de_novo();
         },
         {"b"}, 0.2},
        {"indices fora do carrinho nao mudam nada",
         [](Carrinho& c) {
             c.adicionar({"a", 10});
             // Valid positions run from 0 to size - 1; with one entry, both -1 and 1 are refused
             // with false, and entries and total stay as they were.
             EXPECT_FALSE(c.remover(-1));
             EXPECT_FALSE(c.remover(1));
         },
         {"a"}, 10.0},
        {"entradas repetidas sao removidas uma por vez",
         [](Carrinho& c) {
             c.adicionar({"a", 5});
             c.adicionar({"a", 5});
             // Removal goes by position, not by name or price, so the equal entry at 0 survives
             // and the total drops from 10 to 5.
             c.remover(1);
         },
         {"a"}, 5.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty cart, so no residue passes from one case to the next.
        Carrinho carrinho;
        c.passos(carrinho);
        std::vector<QString> nomes;
        for (const auto& item : carrinho.procedimentos) nomes.push_back(item.descricao);
        EXPECT_EQ(nomes, c.restam);
        EXPECT_EQ(carrinho.total, c.total);  // bit for bit: the residue of the additions matters
    }
}

TEST(Carrinho, ValorPraticadoEhOTotalVezesUmETres) {
    // Negative totals are scaled like the others, with no clamp at zero: -10 gives -13.
    for (const double tabela : {0.0, 100.0, 1234.56, -10.0}) {
        EXPECT_DOUBLE_EQ(comum::valor_praticado(tabela), tabela * 1.3) << tabela;
    }
    Carrinho c;
    c.adicionar({"x", 200});
    EXPECT_DOUBLE_EQ(c.praticado(), 260.0);
}

}  // namespace
