#pragma once

// What the benchmarks share: writing a fixture file, timing a case, and giving a temporary
// resource base the clinic program's layouts and stylesheet.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// Copies the folder `de` with everything under it into `para`.
inline void copiar_arvore(const QString& de, const QString& para) {
    QDir().mkpath(para);
    for (const QFileInfo& i : QDir(de).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString destino = QDir(para).filePath(i.fileName());
        if (i.isDir()) copiar_arvore(i.absoluteFilePath(), destino);
        else QFile::copy(i.absoluteFilePath(), destino);
    }
}

// A copy of the assembled program folder `dist` in `pasta`, with an empty data folder whose
// preferences open the consulting room at once.
inline void pasta_do_consultorio(const QString& dist, const QString& pasta) {
    copiar_arvore(dist, pasta);
    QDir(pasta + QStringLiteral("/dados_local")).removeRecursively();
    QDir().mkpath(pasta + QStringLiteral("/dados_local/config"));
    escrever(pasta + QStringLiteral("/dados_local/config/app_prefs.json"),
             R"({"ambiente": "consultorio", "consultorio": "sala 1", "remember_last": true})");
}

// The times of one side of a comparison, in ms.
struct Tempos {
    std::vector<double> ms;
    double minimo() const { return *std::min_element(ms.begin(), ms.end()); }
    double mediana() const {
        auto v = ms;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// The time of one run of `f`, in ms.
inline double medir(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace bench
