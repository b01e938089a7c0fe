#pragma once

// Handing back to the system the memory a large piece of work has freed.

#include <malloc.h>

namespace plataforma {

// A backup of a large data folder allocates a great many small blocks (the archive library
// keeps one entry per file until the archive is closed: some 60 MB for 10,000 patients). Once
// freed, the C library keeps them for reuse, so the program's resident memory would stay at the
// backup's peak for the rest of the day; this returns the free pages to the system.
inline void devolver_memoria_livre() {
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(_WIN32)
    _heapmin();
#endif
}

}  // namespace plataforma
