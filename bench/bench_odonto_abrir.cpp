// The first opening of the chart screen: from the reception's registry to the odontogram
// shown and painted, in a fresh program (the screen is built on its first use). Prints the
// time of that one opening and of the next one; run it a few times for a spread. Run under
// xvfb-run for real painting (it uses the offscreen platform otherwise).
//
//   bench_odonto_abrir

#include "clinica_desktop/main_app.h"
#include "apoio_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    bench::sem_tela_por_padrao();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::pasta_do_consultorio(QStringLiteral(BENCH_DIST), tmp.path());
    bench::escrever(tmp.filePath(QStringLiteral("dados_local/config/app_prefs.json")),
                    R"({"ambiente": "recepcao", "remember_last": true})");

    MainApp clinica(tmp.path());
    clinica.iniciar();
    // Past the start's deferred work and its maximising.
    QElapsedTimer espera;
    espera.start();
    while (espera.elapsed() < 800) QApplication::processEvents(QEventLoop::AllEvents, 50);

    auto abrir = [&] {
        clinica.mudar_tela(QStringLiteral("odontogramapage"));
        // Laid out and painted, as the user sees it.
        QApplication::sendPostedEvents();
        clinica.janela()->repaint();
        QApplication::processEvents();
    };
    auto voltar = [&] {
        clinica.mudar_tela(QStringLiteral("cadastrospage"));
        QApplication::processEvents();
    };
    const double primeira = bench::medir(abrir);
    voltar();
    const double segunda = bench::medir(abrir);
    std::printf("chart screen, first opening: %.1f ms; second: %.1f ms\n", primeira, segunda);
    return 0;
}
