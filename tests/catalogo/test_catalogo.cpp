#include "comum/lista_procedimentos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <ostream>

// Readable failures: print texts as UTF-8 instead of their code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using comum::ItemProcedimento;
using comum::procedimentos;

namespace {

// Row numbers count from 1, as a person reading the catalogue would.
const ItemProcedimento& linha(int n) { return procedimentos().at(n - 1); }

TEST(Catalogo, LinhasMarcantesTemNomeEPrecoEsperados) {
    const struct {
        int linha;
        const char* nome;
        double preco;
    } casos[] = {
        {1, "Exodontia (pq elemento)", 126.06},
        {2, "Exodontia a Retalho", 161.32},
        {3, "Exodontia (raiz residual)", 127.95},
        {4, "Alveoloplastia (p/ segmento)", 170.0},
        {113, "Fotografia (unidade)", 21.52},
        {114, "Faceta em Resina", 185.33},
        {115, "Faceta em Resina fotopolimerizável", 185.34},
        {127, "Trat. Dentes com Rizogênese Incompleta(p/ sessão)", 139.97},
        {150, "Restauração Temporária", 85.81},
        {236, "Prótese Total Caracterizada", 1873.0},
        {267, "Tratamento Dentes com Rizogênese Imcompleta (por sessão)", 139.97},
        {268, "Interproximal Bite-Wing (por unidade", -1},
        {276, "Restauração Temporária", 76.78},
        {282, "Diagnóstico da Halitose", 378.23},
    };
    ASSERT_EQ(procedimentos().size(), 282);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(linha(c.linha).descricao, QString::fromUtf8(c.nome));
        if (c.preco >= 0) {
            EXPECT_EQ(linha(c.linha).valor, c.preco);
        }
    }
}

// The lookups rely on these facts of the whole table.
TEST(Catalogo, FatosDaTabelaInteira) {
    const auto& todas = procedimentos();
    double menor = todas.front().valor, maior = todas.front().valor;
    std::set<QString> nomes;
    for (qsizetype i = 0; i < todas.size(); ++i) {
        const auto& a = todas[i];
        SCOPED_TRACE(a.descricao.toStdString());
        // At most two decimals: the price equals its own value rounded to cents.
        EXPECT_EQ(std::round(a.valor * 100) / 100, a.valor);
        EXPECT_GE(a.valor, 21.52);
        EXPECT_LE(a.valor, 1873.0);
        menor = std::min(menor, a.valor);
        maior = std::max(maior, a.valor);
        EXPECT_FALSE(a.descricao.trimmed().isEmpty());
        EXPECT_EQ(a.descricao, a.descricao.trimmed());
        if (!nomes.insert(a.descricao).second) {
            EXPECT_EQ(i + 1, 276) << "only rows 150 and 276 share a name";
        }
        for (qsizetype j = i + 1; j < todas.size(); ++j) {
            const auto& b = todas[j];
            if (a.valor == b.valor) {
                EXPECT_TRUE(i + 1 == 127 && j + 1 == 267) << "rows " << i + 1 << " and " << j + 1;
            } else {
                EXPECT_GE(std::fabs(a.valor - b.valor), 0.001) << "rows " << i + 1 << " and " << j + 1;
            }
        }
    }
    EXPECT_EQ(menor, 21.52);
    EXPECT_EQ(maior, 1873.0);
    EXPECT_EQ(nomes.size(), 281u);
    // No row has the round price 100, which the "not identified" path relies on.
    EXPECT_EQ(comum::descricao_por_preco(100), comum::TEXTO_NAO_IDENTIFICADO);
}

TEST(Catalogo, DescricaoPorPrecoExatoPegaAPrimeiraLinha) {
    const struct {
        double preco;
        QString esperado;
    } casos[] = {
        {139.97, linha(127).descricao},  // shared with row 267: the first wins
        {170, linha(4).descricao},       // a whole number compares by value
        {85.81, QStringLiteral("Restauração Temporária")},
        {76.78, QStringLiteral("Restauração Temporária")},
        {126.06, linha(1).descricao},
        {378.23, linha(282).descricao},
        {100, comum::TEXTO_NAO_IDENTIFICADO},
        {185.3305, comum::TEXTO_NAO_IDENTIFICADO},  // no tolerance here
        {0, comum::TEXTO_NAO_IDENTIFICADO},
        {-139.97, comum::TEXTO_NAO_IDENTIFICADO},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.preco);
        EXPECT_EQ(comum::descricao_por_preco(c.preco), c.esperado);
    }
}

TEST(Catalogo, NomePorValorPegaAUltimaLinhaDentroDaTolerancia) {
    const struct {
        double preco;
        QString esperado;
    } casos[] = {
        {139.97, linha(267).descricao},  // shared with row 127: the last wins
        {139.9705, linha(267).descricao},
        {185.3305, QStringLiteral("Faceta em Resina")},
        {185.3395, linha(115).descricao},
        {185.335, comum::TEXTO_NAO_ENCONTRADO},  // 0.005 from both neighbours
        {185.3312, comum::TEXTO_NAO_ENCONTRADO},
        {85.81, QStringLiteral("Restauração Temporária")},
        {76.78, QStringLiteral("Restauração Temporária")},
        {1873, linha(236).descricao},
        {0, comum::TEXTO_NAO_ENCONTRADO},
        {std::nan(""), comum::TEXTO_NAO_ENCONTRADO},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.preco);
        EXPECT_EQ(comum::nome_por_valor(c.preco), c.esperado);
    }
}

QList<int> linhas_achadas(const QString& termo) {
    QList<int> linhas;
    const auto achados = comum::filtrar_procedimentos(termo);
    qsizetype desde = 0;
    for (const auto& item : achados) {
        // Rows are reported in catalogue order: look each one up after the previous one.
        while (desde < procedimentos().size() && !(procedimentos()[desde] == item)) {
            ++desde;
        }
        linhas.append(desde < procedimentos().size() ? static_cast<int>(desde + 1) : -1);
        ++desde;
    }
    return linhas;
}

TEST(Catalogo, BuscaIgnoraCaixaMasNaoAcentoNemEspacos) {
    QList<int> todas;
    for (int i = 1; i <= 282; ++i) todas.append(i);
    const struct {
        QString termo;
        QList<int> linhas;
    } casos[] = {
        {QStringLiteral("RESTAURAÇÃO temporária"), {150, 276}},
        {QStringLiteral("ÓSSEO"), {18, 50, 51, 75, 81, 84}},
        {QStringLiteral("OSSEO"), {}},  // accents are kept
        {QStringLiteral("halitose"), {271, 282}},
        {QStringLiteral("halitose "), {}},  // the term is not trimmed
        {QStringLiteral("   "), {}},
        {QString(), todas},
        {QStringLiteral(""), todas},
        {QString(500, QLatin1Char('a')), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.termo.left(40).toStdString());
        EXPECT_EQ(linhas_achadas(c.termo), c.linhas);
    }
    // Accented capitals find the lower-case accented letters of the names.
    const auto acao = linhas_achadas(QStringLiteral("ÇÃO"));
    EXPECT_GT(acao.size(), 50);
    for (int n : acao) EXPECT_TRUE(linha(n).descricao.contains(QStringLiteral("ção"))) << n;

    // Each row found keeps its own price.
    const auto rt = comum::filtrar_procedimentos(QStringLiteral("restauração temporária"));
    ASSERT_EQ(rt.size(), 2);
    EXPECT_EQ(rt[0].valor, 85.81);
    EXPECT_EQ(rt[1].valor, 76.78);
}

}  // namespace
