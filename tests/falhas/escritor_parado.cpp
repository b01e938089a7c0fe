// Adds its own key to a record through the record module, and stops itself (SIGSTOP) in the
// middle of its first read-change-write, holding the lock: a laptop that goes to sleep while
// saving. Once resumed it finishes and prints the outcome: "ok" or the failure.

#include "clinica_desktop/core/storage_ficha.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    const QString ficha = QString::fromLocal8Bit(argv[1]);
    const std::string chave = argv[2];
    int vez = 0;
    try {
        storage::alterar_ficha(ficha, storage::SeAusente::recusar, [&](core::Json& f) {
            f[chave] = true;
            if (++vez == 1) {
                std::puts("lido");
                std::fflush(stdout);
                std::raise(SIGSTOP);
            }
        });
    } catch (const std::exception& e) {
        std::printf("falha: %s\n", e.what());
        return 3;
    }
    std::printf("ok %d\n", vez);
    return 0;
}
