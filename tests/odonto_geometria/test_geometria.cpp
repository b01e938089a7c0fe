// Fitting the chart, its markers, labels and rails into the area reserved for it.

#include "clinica_desktop/odonto_geometria.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using odonto::Retangulo;

TEST(Geometria, ArredondaMetadesParaOPar) {
    EXPECT_EQ(odonto::_snap4({624.5, 625.5, 550.5, -17.5, -18.5, 0.5, 1.5, 2.4999, 2.5001, 7.0}),
              (std::vector<double>{624, 626, 550, -18, -18, 0, 2, 2, 3, 7}));
}

TEST(Geometria, ExemploDeAreaMilPorQuinhentos) {
    const Retangulo area{100, 50, 1000, 500};
    const auto mapa = odonto::retangulo_mapa(area, 1200, 800);
    ASSERT_TRUE(mapa);
    EXPECT_EQ(*mapa, (Retangulo{225, 50, 750, 500}));

    struct Caso {
        const char* codigo;
        double x, y, lado;
    };
    // 625.5 goes to 626, 550.5 to 550, 848.5 to 848 and 403.5 to 404.
    for (const Caso& c : {Caso{"11", 626, 438, 24}, Caso{"22", 550, 438, 24}, Caso{"16", 848, 404, 28}}) {
        double nx = -1, ny = -1;
        for (const auto& p : odonto::tabela(QStringLiteral("adulto"), true)) {
            if (QLatin1String(p.codigo) == QLatin1String(c.codigo)) nx = p.x, ny = p.y;
        }
        const double lado = odonto::caixa_marcador(QString::fromLatin1(c.codigo)).lado;
        EXPECT_EQ(lado, c.lado) << c.codigo;
        const Retangulo m = odonto::caixa_no_mapa(*mapa, nx, ny, lado);
        EXPECT_EQ(m, (Retangulo{c.x, c.y, c.lado, c.lado})) << c.codigo;
    }

    const auto trilhos = odonto::posicao_trilhos(*mapa);
    EXPECT_EQ(trilhos.superior, (Retangulo{231, 16, 738, 26}));
    EXPECT_EQ(trilhos.inferior, (Retangulo{231, -18, 738, 26}));
    EXPECT_EQ(odonto::largura_botao_trilho(738, 14), 40);
}

TEST(Geometria, RotuloCentradoAcimaDoMarcador) {
    // Marker "11" of the example: centre (638, 450); a 15 x 13 label sits 8 above it.
    const Retangulo r = odonto::posicao_rotulo(Retangulo{626, 438, 24, 24}, 15, 13);
    EXPECT_EQ(r, (Retangulo{630, 458, 15, 13}));  // 638 - 7.5 = 630.5 goes to 630
}

TEST(Geometria, AreaAltaCentraNaVertical) {
    // Width decides the scale: the chart is centred vertically and the rails follow it.
    const auto mapa = odonto::retangulo_mapa(Retangulo{0, 0, 600, 900}, 1200, 800);
    ASSERT_TRUE(mapa);
    EXPECT_EQ(*mapa, (Retangulo{0, 250, 600, 400}));
    EXPECT_EQ(odonto::posicao_trilhos(*mapa).superior, (Retangulo{6, 216, 588, 26}));
}

TEST(Geometria, SemTamanhoNaoHaMapa) {
    for (const auto& [area, iw, ih] : {std::tuple{Retangulo{0, 0, 0, 500}, 1200.0, 800.0},
                                       std::tuple{Retangulo{0, 0, 500, 0}, 1200.0, 800.0},
                                       std::tuple{Retangulo{0, 0, 500, 500}, 0.0, 800.0},
                                       std::tuple{Retangulo{0, 0, 500, 500}, 1200.0, 0.0}}) {
        EXPECT_FALSE(odonto::retangulo_mapa(area, iw, ih));
    }
}

TEST(Geometria, TrilhosEstreitosELarguraDosBotoes) {
    // A chart narrower than 212 still gives rails 200 wide, centred under it.
    const auto t = odonto::posicao_trilhos(Retangulo{300, 100, 150, 100});
    EXPECT_EQ(t.superior, (Retangulo{275, 66, 200, 26}));
    EXPECT_EQ(t.inferior.w, 200);

    struct Caso {
        double largura;
        int n;
        std::optional<double> esperado;
    };
    const Caso casos[] = {
        {612, 14, 40},  // adult rails need 612 for full buttons
        {611, 14, 40},  // 39.93 rounds to 40
        {524, 12, 40},  // child rails 524
        {500, 14, 32},  // available 448: exactly 32
        {480, 14, 32},  // narrower rails keep 32
        {560, 14, 36},  // available 508 / 14 = 36.29
        {200, 12, 32},
        {300, 0, std::nullopt},
        {40, 14, std::nullopt},  // no room at all
    };
    for (const Caso& c : casos) EXPECT_EQ(odonto::largura_botao_trilho(c.largura, c.n), c.esperado) << c.largura;
}

TEST(Geometria, TabelasDeDentes) {
    struct Caso {
        const char* modo;
        bool superior;
        int n;
        const char* primeiro;
        const char* ultimo;
    };
    for (const Caso& c : {Caso{"adulto", true, 14, "27", "17"}, Caso{"adulto", false, 14, "37", "47"},
                          Caso{"infantil", true, 12, "S-ExtE", "S-ExtD"},
                          Caso{"infantil", false, 12, "I-ExtE", "I-ExtD"},
                          // any other mode is the adult chart
                          Caso{"Infantil", true, 14, "27", "17"}}) {
        const auto t = odonto::tabela(QString::fromLatin1(c.modo), c.superior);
        ASSERT_EQ(static_cast<int>(t.size()), c.n) << c.modo;
        EXPECT_STREQ(t.front().codigo, c.primeiro);
        EXPECT_STREQ(t.back().codigo, c.ultimo);
        // Left to right on the picture, upper arch in the top half, lower in the bottom half.
        for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].x, t[i].x) << c.modo << i;
        for (const auto& p : t) EXPECT_EQ(p.y > 0.5, c.superior) << p.codigo;
    }
    // The incisors are the small markers; the four extra child points are in between.
    struct Caixa {
        const char* codigo;
        double lado, fonte;
    };
    for (const Caixa& c : {Caixa{"11", 24, 9}, Caixa{"52", 24, 9}, Caixa{"S-ExtE", 26, 10}, Caixa{"I-ExtD", 26, 10},
                           Caixa{"13", 28, 10}, Caixa{"65", 28, 10}}) {
        const auto cx = odonto::caixa_marcador(QString::fromLatin1(c.codigo));
        EXPECT_EQ(cx.lado, c.lado) << c.codigo;
        EXPECT_EQ(cx.fonte, c.fonte) << c.codigo;
    }
    EXPECT_TRUE(odonto::codigo_conhecido(QStringLiteral("I-ExtE")));
    EXPECT_FALSE(odonto::codigo_conhecido(QStringLiteral("18")));
}

TEST(Geometria, ConversaoParaOQuadroDoQt) {
    // A window 760 high: the upper rail of the example lies 760 - 16 - 26 = 718 from the top.
    EXPECT_EQ(odonto::para_janela_qt(Retangulo{231, 16, 738, 26}, 760), QRect(231, 718, 738, 26));
    EXPECT_EQ(odonto::de_janela_qt(QRect(231, 718, 738, 26), 760), (Retangulo{231, 16, 738, 26}));
}

}  // namespace
