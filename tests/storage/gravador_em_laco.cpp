// Writes one record over and over, each version numbered and padded, until it is killed.
// Used by the crash-safety test, which kills it at random moments.

#include "clinica_desktop/core/json_io.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString caminho = QString::fromLocal8Bit(argv[1]);
    auto gravar = [&caminho](long n) {
        core::Json registro = core::Json::object();
        registro["n"] = n;
        // Large enough that a kill often lands in the middle of writing the bytes.
        registro["dados"] = std::string(200000, static_cast<char>('a' + n % 26));
        core::gravar_json_atomico(caminho, registro);
    };
    // The first version is written before the test is told, with how long it took: a write lasts
    // from a few milliseconds to far more on a busy disk, and the test kills within that time.
    QElapsedTimer relogio;
    relogio.start();
    gravar(1);
    std::printf("gravando %lld\n", static_cast<long long>(relogio.nsecsElapsed() / 1000));
    std::fflush(stdout);
    for (long n = 2;; ++n) gravar(n);
}
