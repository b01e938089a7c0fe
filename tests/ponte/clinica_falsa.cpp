// A stand-in for the clinic program in the parent-death test: it starts the program named
// by its argument the way the bridge does, lets a short-lived worker thread come and go
// (the child must survive it), prints the child's id and then waits to be killed.
#include "clinica_desktop/plataforma/processos.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    auto filho = plataforma::Processo::iniciar(argv[1], argv[2]);
    std::thread([] {}).join();
    std::printf("%lld\n", static_cast<long long>(filho->pid()));
    std::fflush(stdout);
    for (;;) pause();
}
