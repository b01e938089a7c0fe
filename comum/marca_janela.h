#pragma once

// The clinic program places the calculator's window itself (docked beside its menu, or
// centred and taller). Before it sends a placement it puts this property on the window;
// the calculator, which centres its own window once on its first frame, leaves the window
// where it is when it finds the property. Property changes take effect at once, in the
// order the clinic program sent them, while a move under a window manager is carried out
// later by the manager: the property is what tells the calculator, in the same instant it
// checks, that a placement is already on its way.
namespace comum {

inline constexpr char kMarcaPosicionada[] = "_CLINICA_POSICIONADA";

}  // namespace comum
