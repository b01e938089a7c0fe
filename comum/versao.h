#pragma once

// `--version` on the command line: the program prints its name and version and ends, before
// it creates the application object, so it needs no display.

#include <cstdio>
#include <cstring>

namespace comum {

// True (after printing "<nome> <versao>") when one of the arguments is `--version`.
inline bool responder_versao(int argc, char** argv, const char* nome, const char* versao) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", nome, versao);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

}  // namespace comum
