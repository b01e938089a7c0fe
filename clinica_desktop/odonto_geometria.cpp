/*
 * Calculates where the chart's map, tooth markers, labels and button rails go, in coordinates
 * whose y grows upwards. retangulo_mapa comes first: its rectangle is what caixa_no_mapa and
 * posicao_trilhos work from, and a marker's box then places its label. Positions are rounded with
 * snap(), and para_janela_qt and de_janela_qt convert to and from Qt's downward y. Apart from
 * constant tables there is no state.
 */
#include "clinica_desktop/odonto_geometria.h"

#include <algorithm>
#include <cmath>

namespace odonto {

// Positions are fractions of the map, measured from its lower left corner, which is why the upper
// arch has the larger y. On a map 800 wide, "27" at 0.15 is centred 120 from the left edge.
const PontoDente ADULTO_SUP[14] = {
    {"27", 0.15, 0.735}, {"26", 0.21, 0.748}, {"25", 0.27, 0.761}, {"24", 0.33, 0.774},
    {"23", 0.39, 0.788}, {"22", 0.45, 0.8},   {"21", 0.5, 0.804},  {"11", 0.55, 0.8},
    {"12", 0.61, 0.788}, {"13", 0.67, 0.774}, {"14", 0.73, 0.761}, {"15", 0.79, 0.748},
    {"16", 0.85, 0.735}, {"17", 0.91, 0.728},
};
const PontoDente ADULTO_INF[14] = {
    {"37", 0.15, 0.312}, {"36", 0.21, 0.304}, {"35", 0.27, 0.296}, {"34", 0.33, 0.289},
    {"33", 0.39, 0.281}, {"32", 0.45, 0.275}, {"31", 0.5, 0.271},  {"41", 0.55, 0.275},
    {"42", 0.61, 0.281}, {"43", 0.67, 0.289}, {"44", 0.73, 0.296}, {"45", 0.79, 0.304},
    {"46", 0.85, 0.312}, {"47", 0.91, 0.319},
};
const PontoDente INFANTIL_SUP[12] = {
    {"S-ExtE", 0.175, 0.696}, {"65", 0.21, 0.708},  {"64", 0.255, 0.72}, {"63", 0.305, 0.732},
    {"62", 0.36, 0.742},      {"61", 0.425, 0.75},  {"51", 0.5, 0.756},  {"52", 0.575, 0.75},
    {"53", 0.64, 0.742},      {"54", 0.695, 0.732}, {"55", 0.745, 0.72}, {"S-ExtD", 0.785, 0.708},
};
const PontoDente INFANTIL_INF[12] = {
    {"I-ExtE", 0.175, 0.342}, {"75", 0.21, 0.336},  {"74", 0.255, 0.33}, {"73", 0.305, 0.324},
    {"72", 0.36, 0.318},      {"71", 0.425, 0.312}, {"81", 0.5, 0.307},  {"82", 0.575, 0.312},
    {"83", 0.64, 0.318},      {"84", 0.695, 0.324}, {"85", 0.745, 0.33}, {"I-ExtD", 0.785, 0.336},
};

// The comparison is exact: any text but "infantil", even "INFANTIL", gets the adult tables. The
// spans point to static arrays, so they stay valid.
std::span<const PontoDente> tabela(const QString& modo, bool superior) {
    if (modo == QLatin1String("infantil")) return superior ? std::span(INFANTIL_SUP) : std::span(INFANTIL_INF);
    return superior ? std::span(ADULTO_SUP) : std::span(ADULTO_INF);
}

// Searches the tables of both modes, so a code counts as known whatever mode is showing.
bool codigo_conhecido(const QString& codigo) {
    for (std::span<const PontoDente> t : {std::span<const PontoDente>(ADULTO_SUP), std::span<const PontoDente>(ADULTO_INF),
                                          std::span<const PontoDente>(INFANTIL_SUP), std::span<const PontoDente>(INFANTIL_INF)}) {
        for (const PontoDente& p : t)
            if (codigo == QLatin1String(p.codigo)) return true;
    }
    return false;
}

// Codes with a hyphen, such as "S-ExtE", get {26, 10}; those ending in 1 or 2, such as "11", get
// {24, 9}; the rest, such as "27", get {28, 10}.
CaixaMarcador caixa_marcador(const QString& codigo) {
    if (codigo.contains(QLatin1Char('-'))) return {26, 10};
    if (codigo.endsWith(QLatin1Char('1')) || codigo.endsWith(QLatin1Char('2'))) return {24, 9};
    return {28, 10};
}

double snap(double v) {
    // Ties go to the even neighbour, as in banker's rounding.
    const double baixo = std::floor(v);
    const double resto = v - baixo;
    if (resto > 0.5) return baixo + 1;
    if (resto < 0.5) return baixo;
    // So 2.5 gives 2 and 3.5 gives 4. Negative values work too: -2.5 has the floor -3, which is
    // odd, and gives -2.
    return std::fmod(baixo, 2.0) == 0.0 ? baixo : baixo + 1;
}

std::vector<double> _snap4(std::initializer_list<double> nums) {
    std::vector<double> out;
    out.reserve(nums.size());
    for (double v : nums) out.push_back(snap(v));
    return out;
}

// Fits the picture in the area without distortion and centres it. A 1000 x 500 picture in an 800 x
// 600 area is scaled by min(0.8, 1.2) to 800 x 400, with 100 free above and below. An empty area
// or picture gives no rectangle.
std::optional<Retangulo> retangulo_mapa(const Retangulo& area, double img_w, double img_h) {
    if (area.w <= 0 || area.h <= 0 || img_w <= 0 || img_h <= 0) return std::nullopt;
    const double escala = std::min(area.w / img_w, area.h / img_h);
    const double w = img_w * escala;
    const double h = img_h * escala;
    const double x = area.x + (area.w - w) / 2;
    const double y = area.y + (area.h - h) / 2;
    return Retangulo{snap(x), snap(y), snap(w), snap(h)};
}

// The point is the centre of the box. With the map at (0, 100) sized 800 x 400, the point (0.15,
// 0.735) and a side of 28 give x = 120 - 14 = 106 and y = 394 - 14 = 380.
Retangulo caixa_no_mapa(const Retangulo& mapa, double nx, double ny, double lado) {
    return {snap(mapa.x + nx * mapa.w - lado / 2), snap(mapa.y + ny * mapa.h - lado / 2), lado, lado};
}

// Centred across the marker; the label's lower edge lies ROTULO_ACIMA above the marker's centre,
// not above its top.
Retangulo posicao_rotulo(const Retangulo& marcador, double lw, double lh) {
    return {snap(marcador.x + marcador.w / 2 - lw / 2), snap(marcador.y + marcador.h / 2 + ROTULO_ACIMA), lw, lh};
}

Trilhos posicao_trilhos(const Retangulo& mapa) {
    // The minimum wins on a narrow map; the rail is then wider than the map but still centred on
    // it.
    const double largura = snap(std::max(RAIL_LARGURA_MIN, mapa.w - 2 * RAIL_HPAD));
    const double x = snap(mapa.x + (mapa.w - largura) / 2);
    const double y_sup = snap(mapa.y - RAIL_VGAP_BOTTOM - RAIL_HEIGHT);
    // Measured from the already rounded upper rail. Since y grows upwards, subtracting puts this
    // rail further below the map.
    const double y_inf = snap(y_sup - (RAIL_HEIGHT + RAIL_GAP_ENTRE));
    return {{x, y_sup, largura, RAIL_HEIGHT}, {x, y_inf, largura, RAIL_HEIGHT}};
}

std::optional<double> largura_botao_trilho(double largura, int n) {
    if (n <= 0) return std::nullopt;
    // n buttons have n - 1 gaps between them. If the gaps alone use up the width, there is no
    // result.
    const double disponivel = largura - (n - 1) * RAIL_SPACING;
    if (disponivel <= 0) return std::nullopt;
    const double cada = disponivel / n;
    if (cada >= RAIL_BTN_W) return RAIL_BTN_W;
    // The minimum holds even when n such buttons need more than `largura`, so the row can be wider
    // than the rail.
    if (cada < RAIL_BTN_MIN) return RAIL_BTN_MIN;
    return snap(cada);
}

// Qt measures from the top, so the top edge is the window's height less y and h: in a window of
// 600, y = 100 and h = 200 give 300.
QRect para_janela_qt(const Retangulo& r, double altura_janela) {
    return QRect(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(altura_janela - r.y - r.h)),
                 static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h)));
}

// The inverse of para_janela_qt. It uses y() + height() because QRect::bottom() is one less than
// that sum.
Retangulo de_janela_qt(const QRect& r, double altura_janela) {
    return {static_cast<double>(r.x()), altura_janela - r.y() - r.height(), static_cast<double>(r.width()),
            static_cast<double>(r.height())};
}

}  // namespace odonto
