#pragma once

// What the processor needs between two kinds of work.

namespace plataforma {

// Some of Qt's drawing routines (built for AVX) return with the upper halves of the vector
// registers still marked in use. Until something clears them, the SSE code that follows (zlib
// and libpng, when a picture just drawn is encoded to PNG) runs about a third slower on current
// x86 processors. VZEROUPPER clears them; it is issued only where the processor has AVX, and it
// changes no data.
inline void limpar_registros_vetoriais() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx")) asm volatile("vzeroupper" ::: "memory");
#endif
}

}  // namespace plataforma
