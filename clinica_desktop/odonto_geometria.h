#pragma once

// Geometry of the odontogram: the tooth tables and the fitting of the chart picture, its
// markers, their labels and the two number rails into the area reserved for the chart.
//
// Everything here is computed in one frame: pixels of the window with y growing upwards
// from the window's bottom edge, a rectangle given by its lower-left corner. Only
// `para_janela_qt` turns a rectangle of this frame into Qt's top-down frame.

#include <QRect>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace odonto {

// One tooth point: its code and where it lies, as fractions of the fitted chart rectangle
// (x from the left edge, y from the bottom edge upwards).
struct PontoDente {
    const char* codigo;
    double x;
    double y;
};

// The four tables, ordered from the viewer's left to right (the order of the markers and of
// the rail buttons). The patient's left side is on the viewer's left.
extern const PontoDente ADULTO_SUP[14];
extern const PontoDente ADULTO_INF[14];
extern const PontoDente INFANTIL_SUP[12];
extern const PontoDente INFANTIL_INF[12];

// The upper or lower table of a chart mode ("infantil" for the child chart, anything else is
// the adult one).
std::span<const PontoDente> tabela(const QString& modo, bool superior);
// True when `codigo` is a point of either mode's tables.
bool codigo_conhecido(const QString& codigo);

// Rail sizes, in dp.
inline constexpr double RAIL_BTN_W = 40;
inline constexpr double RAIL_BTN_MIN = 32;
inline constexpr double RAIL_SPACING = 4;
inline constexpr double RAIL_VGAP_BOTTOM = 8;
inline constexpr double RAIL_HEIGHT = 26;
inline constexpr double RAIL_HPAD = 6;
// Gap between the two rails, and between a marker's centre and its label's bottom edge.
inline constexpr double RAIL_GAP_ENTRE = 8;
inline constexpr double ROTULO_ACIMA = 8;
// Smallest rail width, whatever the chart's width.
inline constexpr double RAIL_LARGURA_MIN = 200;
// Free height the screen must leave below the chart area for both rails.
inline constexpr double ALTURA_TRILHOS = RAIL_VGAP_BOTTOM + RAIL_HEIGHT + RAIL_GAP_ENTRE + RAIL_HEIGHT;

// Marker box side (dp) and label font size (sp) by tooth code: incisors (codes ending in 1
// or 2) are smaller, the four extra points of the child chart in between.
struct CaixaMarcador {
    double lado;
    double fonte;
};
CaixaMarcador caixa_marcador(const QString& codigo);

// Rounds to the nearest whole number, halves to the even neighbour (624.5 -> 624).
double snap(double v);
std::vector<double> _snap4(std::initializer_list<double> nums);

struct Retangulo {
    double x = 0;  // left edge
    double y = 0;  // bottom edge (y grows upwards)
    double w = 0;
    double h = 0;
    bool operator==(const Retangulo&) const = default;
};

// The chart rectangle: the picture scaled (up or down, aspect kept) to fit the area and
// centred in it, rounded. nullopt when the area or the picture has no size.
std::optional<Retangulo> retangulo_mapa(const Retangulo& area, double img_w, double img_h);

// Marker box of side `lado` centred on the tooth point (nx, ny) of the chart, rounded.
Retangulo caixa_no_mapa(const Retangulo& mapa, double nx, double ny, double lado);

// Label of size (lw, lh) centred over a marker, its bottom edge 8 dp above the marker's centre.
Retangulo posicao_rotulo(const Retangulo& marcador, double lw, double lh);

// Both rails, centred under the chart: the upper one 8 dp below the chart's bottom edge, the
// lower one 8 dp below the upper one. Width: the chart's less a margin each side, at least
// 200 dp.
struct Trilhos {
    Retangulo superior;
    Retangulo inferior;
};
Trilhos posicao_trilhos(const Retangulo& mapa);

// Width of each of the `n` buttons of a rail `largura` wide: 40 dp when they fit, 32 dp when
// even that does not fit (the rail then overflows), else what is available. nullopt when
// the rail has no buttons or no room at all.
std::optional<double> largura_botao_trilho(double largura, int n);

// A rectangle of this frame in Qt's frame of a window `altura_janela` high (top-left corner,
// y downwards).
QRect para_janela_qt(const Retangulo& r, double altura_janela);
// The other way: a Qt rectangle of the window in this frame.
Retangulo de_janela_qt(const QRect& r, double altura_janela);

}  // namespace odonto
