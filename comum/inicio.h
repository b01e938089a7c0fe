#pragma once

// What both programs do at their start: process-wide settings, work moved off the window's
// thread, Qt's translations, the window icon and the text font.

#include <QString>

#include <future>

namespace comum {

// How work goes to another thread through std::async: on a thread of its own, on every system
// (on Windows such a thread ends safely once preparar_processo has run).
inline constexpr std::launch kEmOutraThread = std::launch::async;

// Settings of the whole process, made first thing in main, before QApplication and before any
// regular expression is compiled. Built with mingw-w64 (Windows), QRegularExpression's machine
// code compiler (PCRE2's JIT) is switched off: a thread that has run a compiled pattern keeps
// Qt's JIT stack in a C++ thread_local, and GCC's emulated thread-local storage there frees the
// thread's variables before that destructor runs, which then frees a stale pointer when the
// thread ends (an access violation in pcre2_jit_stack_free_16). Qt matches patterns inside its
// own code too (listing its plugin folders, for instance), so any thread that runs Qt code can
// get there, not only the backup's, which matches the copies' file names: matched by PCRE2's
// interpreter instead, no thread ever makes that thread_local. The programs' patterns are short
// (dates, times, file names), where the interpreter costs nothing a user could notice.
// Elsewhere it does nothing.
void preparar_processo();

// Called right after QApplication: every window of the program (the main window, its dialogs
// and messages) shows the program's icon, the same as the executable's and the menu entry's,
// instead of the system's generic one. The icon's sizes are carried inside the program.
void instalar_icone();

// Called right after QApplication: the text font of both programs is DejaVu Sans on every
// system, so that the screens measured on Linux look and fit the same on Windows. Linux has it
// from the system (fonts-dejavu-core); the Windows build carries it inside the program, since
// Windows has no DejaVu and the family Qt fell back to there (under Wine) was a serif one.
// Returns the family the application font resolves to.
QString instalar_fonte();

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
