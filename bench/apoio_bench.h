#pragma once

// What the benchmarks share: writing a fixture file, timing a case, and giving a temporary
// resource base the clinic program's layouts and stylesheet.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

// Runs without a display unless one is asked for (QT_QPA_PLATFORM); call before QApplication.
inline void sem_tela_por_padrao() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The two arguments every benchmark takes: how many patients and how many timed runs.
struct Argumentos {
    int pacientes;
    int repeticoes;
};
inline Argumentos argumentos(int argc, char** argv) {
    return {argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000, argc > 2 ? std::max(1, std::atoi(argv[2])) : 7};
}

inline void escrever(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) std::fprintf(stderr, "não foi possível escrever %s\n", qPrintable(caminho));
    f.write(bytes);
}

// Median time of `f` over `repeticoes` runs, in ms, after one run that warms the caches.
// `antes` runs before each run, outside the time.
inline double mediana_ms(int repeticoes, const std::function<void()>& f, const std::function<void()>& antes = {}) {
    if (antes) antes();
    f();
    std::vector<double> ts;
    for (int r = 0; r < repeticoes; ++r) {
        if (antes) antes();
        QElapsedTimer t;
        t.start();
        f();
        ts.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ts.begin(), ts.end());
    return ts[ts.size() / 2];
}

// Copies the layouts (kv/*.ui) and the stylesheet of the assembled program folder `dist`
// into the resource base `base`.
inline void copiar_layouts(const QString& dist, const QString& base) {
    QDir().mkpath(base + QStringLiteral("/kv"));
    for (const QString& ui : QDir(dist + QStringLiteral("/kv")).entryList({QStringLiteral("*.ui")}, QDir::Files))
        QFile::copy(dist + QStringLiteral("/kv/") + ui, base + QStringLiteral("/kv/") + ui);
    QFile::copy(dist + QStringLiteral("/tema.qss"), base + QStringLiteral("/tema.qss"));
}

}  // namespace bench
