// The calculator's search showing every catalogue row (an empty search) next to a plain
// QListWidget filled with the same texts, both in a shown window of the calculator's size
// and laid out, alternating run by run. Prints the minimum and the median of each side and
// their ratio.
//
//   QT_QPA_PLATFORM=offscreen bench_quelvara [runs]

#include "calculadora/main_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double ms_de(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();  // the rows are laid out and painted
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeticoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    calculadora::MainApp calc(QStringLiteral(BENCH_QUELVARA));
    if (!calc.iniciar()) return 1;
    calc.mudar_tela(QStringLiteral("pesquisapage"));
    QApplication::processEvents();
    const auto todos = comum::filtrar_procedimentos(QString());
    QStringList textos;
    for (const auto& item : todos) textos << item.descricao;

    QWidget janela;
    janela.resize(420, 760);
    auto* lista = new QListWidget(&janela);
    lista->resize(janela.size());
    janela.show();
    QApplication::processEvents();

    std::vector<double> t_calc, t_lista;
    auto rodada = [&] {
        t_calc.push_back(ms_de([&] { calc.buscar_procedimentos(QString()); }));
        t_lista.push_back(ms_de([&] {
            lista->clear();
            lista->addItems(textos);
        }));
    };
    rodada();  // warm up; not counted
    t_calc.clear();
    t_lista.clear();
    for (int r = 0; r < repeticoes; ++r) rodada();

    std::printf("empty search, %lld rows, %d runs alternating\n", static_cast<long long>(textos.size()), repeticoes);
    std::printf("%-36s min %8.2f ms   median %8.2f ms\n", "Quelvara search (every row)", minimo(t_calc),
                mediana(t_calc));
    std::printf("%-36s min %8.2f ms   median %8.2f ms\n", "QListWidget of the same texts", minimo(t_lista),
                mediana(t_lista));
    std::printf("ratio: x%.2f (min)   x%.2f (median)\n", minimo(t_calc) / minimo(t_lista),
                mediana(t_calc) / mediana(t_lista));
    return 0;
}
