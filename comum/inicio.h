#pragma once

// Work moved off the window's thread while a program starts.

#include <future>

namespace comum {

// How work goes to another thread through std::async. Built with mingw-w64 (Windows), a thread
// that ends after using QRegularExpression crashes: GCC's emulated thread-local storage there
// frees the thread's variables before the destructors of C++ thread_local objects run, and Qt
// keeps a thread_local PCRE2 JIT stack (Qt itself uses regular expressions, for instance to
// list its plugin folders). There the work is deferred instead: done on the calling thread
// when its result is asked for.
#if defined(__MINGW32__)
inline constexpr std::launch kEmOutraThread = std::launch::deferred;
#else
inline constexpr std::launch kEmOutraThread = std::launch::async;
#endif

// Starts, on another core, the font configuration's own loading (reading its configuration
// files and font caches), which the first text shown would otherwise do on the window's thread.
// Called at the very start of main, before QApplication: the application's construction then
// runs beside it. The result only needs to live until main returns. Where the toolkit does not
// use fontconfig (Windows) it does nothing.
// Kept because it brings the first paint about 10% earlier (docs/desempenho_inicio.md).
std::future<void> preparar_fontes();

// Called right after QApplication: installs Qt's own Brazilian Portuguese translations, so its
// dialogs, context menus and standard buttons read "Abrir", "Copiar", "Cancelar". Looked for in
// `translations` beside the program (where the Windows folder carries them), then where Qt
// keeps its translations (Debian: qt6-translations-l10n). The file is mapped, not read: it
// costs a fraction of a millisecond. False when none was found (the texts stay in English).
bool instalar_traducoes_qt();

}  // namespace comum
