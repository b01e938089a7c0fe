// Opening a chart record with many annotations: the odontogram screen loads the record and
// shows its list (laid out and drawn), next to only reading and parsing the same file. Runs
// both in turn several times and prints the minimum and the median of each and their ratio,
// for 1,000, 5,000 and 20,000 annotations.
//
//   bench_marcacoes [repeticoes]

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/main_app.h"
#include "apoio_bench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using bench::medir;
using bench::Tempos;

namespace {

QByteArray registro(int n) {
    core::Json marcacoes = core::Json::array();
    for (int i = 0; i < n; ++i) {
        marcacoes.push_back({{"dente", std::to_string(11 + i % 8)},
                             {"modo", "adulto"},
                             {"texto", "Restauração em resina, face oclusal " + std::to_string(i)},
                             {"ts", "2025-03-14T09:30:00"}});
    }
    return core::serializar_json({{"paciente", "Maria"}, {"modo", "adulto"}, {"marcacoes", marcacoes}});
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeticoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir tmp;
    bench::pasta_do_consultorio(QStringLiteral(BENCH_DIST), tmp.path());

    MainApp clinica(tmp.path());
    clinica.iniciar();
    QApplication::processEvents();

    std::printf("%-8s %-30s %10s %10s   %-22s %10s %10s   %s\n", "notes", "load and show (ms)", "min", "median",
                "read and parse (ms)", "min", "median", "ratio (median)");
    double mediana_1000 = 0;
    for (const int n : {1000, 5000, 20000}) {
        const QString caminho = tmp.filePath(QStringLiteral("registro_%1.json").arg(n));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(registro(n));
        f.close();

        Tempos carregar, ler;
        for (int r = 0; r < repeticoes + 1; ++r) {
            const double c = medir([&] {
                clinica.carregar_odontograma(caminho);
                QApplication::processEvents();  // lays out and draws the list
            });
            const double l = medir([&] {
                QFile g(caminho);
                g.open(QIODevice::ReadOnly);
                volatile size_t k = core::analisar_json(g.readAll())["marcacoes"].size();
                (void)k;
            });
            if (r == 0) continue;  // the first run warms the file cache
            carregar.ms.push_back(c);
            ler.ms.push_back(l);
        }
        if (n == 1000) mediana_1000 = carregar.mediana();
        std::printf("%-8d %-30s %10.1f %10.1f   %-22s %10.1f %10.1f   x%.2f\n", n, "", carregar.minimo(),
                    carregar.mediana(), "", ler.minimo(), ler.mediana(), carregar.mediana() / ler.mediana());
        if (n == 20000)
            std::printf("\n20,000 / 1,000 annotations, load and show (median): x%.1f (linear: x20)\n",
                        carregar.mediana() / mediana_1000);
    }
    return 0;
}
