// Takes the lock of a file and holds it (renewing it every `renovacao` ms) until it is killed.

#include "clinica_desktop/core/trava.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    core::TemposTrava tempos;
    tempos.renovacao_ms = std::atoi(argv[2]);
    core::definir_tempos_trava(tempos);
    const core::TravaArquivo trava(QString::fromLocal8Bit(argv[1]), QStringLiteral("O arquivo"));
    std::puts("segura");
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
}
