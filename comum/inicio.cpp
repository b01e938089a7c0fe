#include "comum/inicio.h"

#include <QFontDatabase>
#include <QImageReader>

#ifdef CLINICA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifdef CLINICA_DBUS
#include <QDBusConnection>
#endif

#ifdef __linux__
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14 and later; older kernels refuse it
#endif
#endif

#include <algorithm>
#include <array>
#include <cstdlib>

namespace comum {

std::future<void> preparar_fontes() {
#ifdef CLINICA_FONTCONFIG
    // fontconfig's initialisation is thread-safe: when Qt asks for it meanwhile, one of the two
    // loaded configurations is kept and the other dropped.
    return std::async(std::launch::async, [] { FcInit(); });
#else
    return {};
#endif
}

namespace {

#ifdef __linux__
// Has the kernel fill in every page of the heap in one call (an older kernel refuses it and
// nothing happens). Filling in does not change what a page holds, so the window's thread may
// be using the heap meanwhile.
void preencher_heap() {
    std::FILE* f = std::fopen("/proc/self/maps", "r");
    if (!f) return;
    char linha[512];
    while (std::fgets(linha, sizeof linha, f)) {
        if (!std::strstr(linha, "[heap]")) continue;
        unsigned long inicio = 0, fim = 0;
        if (std::sscanf(linha, "%lx-%lx", &inicio, &fim) == 2 && fim > inicio)
            madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_POPULATE_WRITE);
        break;
    }
    std::fclose(f);
}
#endif

}  // namespace

void ceder_prioridade() {
#ifdef __linux__
    // On Linux a thread's nice value is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

void reservar_memoria([[maybe_unused]] std::size_t bytes) {
#ifdef __linux__
    // Blocks below the allocator's threshold for separate mappings, so that they come from the
    // heap the program's small allocations use.
    constexpr std::size_t kBloco = 64 * 1024;
    constexpr std::size_t kMaximo = 256;
    std::array<void*, kMaximo> blocos{};
    const std::size_t n = std::min(kMaximo, bytes / kBloco);
    for (std::size_t i = 0; i < n; ++i) blocos[i] = std::malloc(kBloco);
    // Held for good, shrunk in place to a few bytes: a block after them keeps the freed blocks
    // inside the heap instead of at its end, where the allocator would hand them back to the
    // system. (A small block asked for now could come from a gap lower in the heap.)
    [[maybe_unused]] static void* const guarda = std::realloc(std::malloc(kBloco), 16);
    for (std::size_t i = 0; i < n; ++i) std::free(blocos[i]);
#endif
}

std::future<void> preparar_apos_aplicacao() {
    return std::async(std::launch::async, [] {
        ceder_prioridade();
#ifdef CLINICA_DBUS
        // The first widget that changes its text makes Qt connect to the session bus for
        // assistive technology, and the window's thread waits for that connection (without a
        // session bus, for an attempt to start one, which runs another program). Asked for here,
        // the connection is made while the window's thread builds the first screen.
        (void)QDBusConnection::sessionBus();
#endif
#ifdef __linux__
        preencher_heap();
#endif
        (void)QFontDatabase::families();
        (void)QImageReader::supportedImageFormats();
    });
}

}  // namespace comum
