#pragma once

// Work moved off the window's thread while a program starts: loading that Qt would otherwise
// do on that thread the first time it needs it, done beforehand on another core.

#include <cstddef>
#include <future>

namespace comum {

// Starts, on another core, the font configuration's own loading (reading its configuration
// files and font caches), which the first text shown would otherwise do on the window's thread.
// Called at the very start of main, before QApplication: the application's construction then
// runs beside it. The result only needs to live until main returns. Where the toolkit does not
// use fontconfig (Windows) it does nothing.
std::future<void> preparar_fontes();

// Lowers the calling thread's priority to the lowest: work that is not needed before the first
// window is shown gives way to the window's thread when both want the same core, and still runs
// whenever a core is free. Nothing where the system does not allow it per thread.
void ceder_prioridade();

// Called at the start of main: makes the window thread's heap `bytes` larger without using
// them, so that preparar_apos_aplicacao can have their pages ready before they are used (see
// there). The memory stays free for the program's own use and is not handed back to the
// system before it is used.
void reservar_memoria(std::size_t bytes);

// Called right after QApplication is constructed: on another core, connects to the session bus
// (which assistive technology is reached through), has the kernel fill in the heap's pages,
// fills Qt's font database (the list of installed fonts, read on the first text measured) and
// loads the image format plugins (Qt loads every one of them the first time it reads any
// picture, a PNG included), while the window's thread builds the first screen.
//
// The heap: the first write to each page of memory stops the program while the kernel
// provides that page, and the widgets of a first screen take a few megabytes; asked for all at
// once, the pages cost a small fraction of that. It is done after the bus connection because,
// without a session bus, connecting starts another program, and each page written before that
// would stop the program once more when next written. Both are thread-safe in Qt; the window's
// thread simply waits when it needs either before it is ready. The result only needs to live
// until main returns.
std::future<void> preparar_apos_aplicacao();

}  // namespace comum
