// Saves a large value into a record with the size of any file it writes limited to a few
// kilobytes (setrlimit RLIMIT_FSIZE), as on a full disk. Prints the user's message
// ("MENSAGEM: ...") and the log's detail ("DETALHE: ..."); exit status 3 when the save failed.

#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/trava.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    // Past the limit a write fails with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{8192, 8192};
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0) return 4;
    try {
        storage::alterar_ficha(QString::fromLocal8Bit(argv[1]), storage::SeAusente::recusar,
                               [](core::Json& f) { f["observacoes"] = std::string(100000, 'x'); });
    } catch (const std::exception& e) {
        std::printf("MENSAGEM: %s\nDETALHE: %s\n", core::mensagem_de_falha(e, QStringLiteral("?")).toUtf8().constData(),
                    e.what());
        return 3;
    }
    return 0;
}
