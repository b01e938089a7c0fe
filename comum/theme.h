#pragma once

#include <QString>

class QWidget;

namespace comum {

// Reference window width (dp) at which every metric has its base value.
inline constexpr double REF_WIDTH_DP = 360.0;

// Size metrics that scale with the window width. Fixed once created.
struct Theme {
    double scale = 1.0;
    double PADDING = 16;
    double SPACING = 12;
    double ROW_H = 64;
    double BTN_H = 56;
    double ICON = 44;
    double TITLE = 24;
    double SUB = 20;
    double BODY = 18;
    double SMALL = 16;

    // Metrics for a window `largura_dp` wide; density and font scale turn dp/sp into pixels.
    static Theme para_largura(double largura_dp, double densidade = 1.0, double escala_fonte = 1.0);
};

// The window's current width in pixels divided by the display density.
double screen_width_dp(const QWidget* janela);

// Theme() of the toolkit's window at this moment.
Theme criar_theme(const QWidget* janela);

// Fills a stylesheet's metric placeholders (@PADDING@, @SPACING@, @ROW_H@, @BTN_H@, @ICON@,
// @TITLE@, @SUB@, @BODY@, @SMALL@) with the theme's values in whole pixels.
QString aplicar_theme_qss(QString qss, const Theme& t);

}  // namespace comum
