/*
 * Checks that one window width in dp decides the theme's sizes. The scale is the width over 360,
 * held between 0.9 and 1.3, and multiplies base metrics such as a 64 row height and an 18 body
 * text. Density and font scale then turn them into pixels, and the result fills the @NAME@ markers
 * of a style sheet.
 */
#include "comum/theme.h"

#include <gtest/gtest.h>

namespace {

struct CasoTheme {
    double largura_dp;
    double scale;
    double padding, spacing, row_h, btn_h, icon, title, sub, body, small;
};

TEST(Theme, MetricasSeguemAEscalaLimitada) {
    // 396 / 360 gives 1.1, so padding is 16 * 1.1 = 17.6. 300 would give 0.83 and stops at 0.9,
    // the same row as 324.
    const CasoTheme casos[] = {
        {360, 1.0, 16, 12, 64, 56, 44, 24, 20, 18, 16},
        {300, 0.9, 14.4, 10.8, 57.6, 50.4, 39.6, 21.6, 18, 16.2, 14.4},
        {324, 0.9, 14.4, 10.8, 57.6, 50.4, 39.6, 21.6, 18, 16.2, 14.4},
        {468, 1.3, 20.8, 15.6, 83.2, 72.8, 57.2, 31.2, 26, 23.4, 20.8},
        {1180, 1.3, 20.8, 15.6, 83.2, 72.8, 57.2, 31.2, 26, 23.4, 20.8},
        {396, 1.1, 17.6, 13.2, 70.4, 61.6, 48.4, 26.4, 22, 19.8, 17.6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.largura_dp);
        const auto t = comum::Theme::para_largura(c.largura_dp);
        EXPECT_NEAR(t.scale, c.scale, 1e-9);
        EXPECT_NEAR(t.PADDING, c.padding, 1e-9);
        EXPECT_NEAR(t.SPACING, c.spacing, 1e-9);
        EXPECT_NEAR(t.ROW_H, c.row_h, 1e-9);
        EXPECT_NEAR(t.BTN_H, c.btn_h, 1e-9);
        EXPECT_NEAR(t.ICON, c.icon, 1e-9);
        EXPECT_NEAR(t.TITLE, c.title, 1e-9);
        EXPECT_NEAR(t.SUB, c.sub, 1e-9);
        EXPECT_NEAR(t.BODY, c.body, 1e-9);
        EXPECT_NEAR(t.SMALL, c.small, 1e-9);
    }
}

TEST(Theme, DensidadeEEscalaDeFonteConvertemParaPixels) {
    // Width 360 keeps the scale at 1: 44 * 2 = 88, and 18 * 2 * 1.5 = 54.
    const auto t = comum::Theme::para_largura(360, 2.0, 1.5);
    EXPECT_DOUBLE_EQ(t.ICON, 88);   // dp: only the density
    EXPECT_DOUBLE_EQ(t.BODY, 54);   // sp: density and font scale
}

TEST(Theme, PreencheMarcadoresDaFolhaDeEstilo) {
    const auto t = comum::Theme::para_largura(360);
    EXPECT_EQ(comum::aplicar_theme_qss(QStringLiteral("a{font-size:@BODY@px;height:@BTN_H@px}"), t),
              QStringLiteral("a{font-size:18px;height:56px}"));
}

}  // namespace
