#pragma once

// The tooth of the programs' icons, shared by the icon generators so that the calculator's
// tooth and the application icon are the same drawing.

#include <QPainterPath>

namespace desenho {

// A molar seen from the front, crown with two cusps and two roots, on a 100 x 100 canvas.
inline QPainterPath contorno_dente() {
    QPainterPath d;
    d.moveTo(20, 30);
    d.cubicTo(20, 12, 38, 10, 50, 18);
    d.cubicTo(62, 10, 80, 12, 80, 30);
    d.cubicTo(80, 48, 74, 56, 72, 68);
    d.cubicTo(70, 82, 66, 92, 60, 90);
    d.cubicTo(55, 88, 55, 72, 50, 64);
    d.cubicTo(45, 72, 45, 88, 40, 90);
    d.cubicTo(34, 92, 30, 82, 28, 68);
    d.cubicTo(26, 56, 20, 48, 20, 30);
    d.closeSubpath();
    return d;
}

}  // namespace desenho
