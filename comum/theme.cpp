/*
 * Turns a window's width into size metrics and writes them into stylesheet text. The width becomes
 * one clamped scale, the scale multiplies the base sizes, and each result replaces its placeholder
 * as a rounded whole number.
 */
#include "comum/theme.h"

#include <QWidget>
#include <algorithm>

namespace comum {

Theme Theme::para_largura(double largura_dp, double densidade, double escala_fonte) {
    Theme t;
    // Outside 324 to 468 dp the scale stops following the width: 720 / 360 = 2 is held at 1.3, so
    // at density 1 PADDING is 20.8 and the stylesheet gets 21.
    t.scale = std::clamp(largura_dp / REF_WIDTH_DP, 0.9, 1.3);
    const double dp = t.scale * densidade;
    const double sp = t.scale * densidade * escala_fonte;
    t.PADDING = 16 * dp;
    t.SPACING = 12 * dp;
    t.ROW_H = 64 * dp;
    t.BTN_H = 56 * dp;
    t.ICON = 44 * dp;
    t.TITLE = 24 * sp;
    t.SUB = 20 * sp;
    t.BODY = 18 * sp;
    t.SMALL = 16 * sp;
    return t;
}

// Qt logical pixels are our dp: the device pixel ratio already maps them to physical pixels,
// so the density seen by the metrics is 1.
double screen_width_dp(const QWidget* janela) {
    // With no window the reference width stands in, which gives a scale of 1.
    return janela ? static_cast<double>(janela->width()) : REF_WIDTH_DP;
}

QString aplicar_theme_qss(QString qss, const Theme& t) {
    const struct {
        const char* nome;
        double valor;
    } campos[] = {{"PADDING", t.PADDING}, {"SPACING", t.SPACING}, {"ROW_H", t.ROW_H},
                  {"BTN_H", t.BTN_H},     {"ICON", t.ICON},       {"TITLE", t.TITLE},
                  {"SUB", t.SUB},         {"BODY", t.BODY},       {"SMALL", t.SMALL}};
    for (const auto& c : campos) {
        qss.replace(QLatin1Char('@') + QLatin1String(c.nome) + QLatin1Char('@'),
                    QString::number(qRound(c.valor)));
    }
    return qss;
}

Theme criar_theme(const QWidget* janela) { return Theme::para_largura(screen_width_dp(janela)); }

}  // namespace comum
