#pragma once

// Work moved off the window's thread while a program starts.

#include <future>

namespace comum {

// Starts, on another core, the font configuration's own loading (reading its configuration
// files and font caches), which the first text shown would otherwise do on the window's thread.
// Called at the very start of main, before QApplication: the application's construction then
// runs beside it. The result only needs to live until main returns. Where the toolkit does not
// use fontconfig (Windows) it does nothing.
// Kept because it brings the first paint about 10% earlier (docs/desempenho_inicio.md).
std::future<void> preparar_fontes();

}  // namespace comum
