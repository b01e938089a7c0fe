// Changes one record `vezes` times through the record module, each time adding one to its own
// counter and its own letter to the shared list "ordem". Starts when the file `sinal` exists,
// so that two of them run interleaved. Exit status 3 when a change was refused; with a fifth
// argument "continuar" it goes on after a refusal and prints, at the end, how many changes were
// saved and refused and the longest save ("confirmadas N recusadas N maior_ms N"), for runs
// through a real network share.

#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/trava.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5 && argc != 6) return 2;
    const bool continuar = argc == 6 && std::string(argv[5]) == "continuar";
    int confirmadas = 0, recusadas = 0;
    qint64 maior_ms = 0;
    const QString ficha = QString::fromLocal8Bit(argv[1]);
    const std::string letra = argv[2];
    const int vezes = std::atoi(argv[3]);
    const QString sinal = QString::fromLocal8Bit(argv[4]);
    // Waiters look again often, as many changes follow each other here; through a real share
    // ("continuar") the program's own times are kept.
    if (!continuar) {
        core::TemposTrava tempos;
        tempos.intervalo_ms = 1;
        core::definir_tempos_trava(tempos);
    }
    std::puts("pronto");
    std::fflush(stdout);
    while (!QFileInfo::exists(sinal)) QThread::msleep(1);
    const std::string chave = "contador_" + letra;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        try {
            storage::alterar_ficha(ficha, storage::SeAusente::criar, [&](core::Json& f) {
                f[chave] = f.value(chave, 0) + 1;
                auto& ordem = f["ordem"];
                if (!ordem.is_array()) ordem = core::Json::array();
                ordem.push_back(letra);
            });
            ++confirmadas;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            if (!continuar) return 3;
            ++recusadas;
        }
        maior_ms = std::max(maior_ms, relogio.elapsed());
        // A person does something else between two saves: the other writer gets its turn.
        QThread::usleep(QRandomGenerator::global()->bounded(0, 1500));
    }
    if (continuar) std::printf("confirmadas %d recusadas %d maior_ms %lld\n", confirmadas, recusadas, static_cast<long long>(maior_ms));
    return 0;
}
