// Saving a chart: the program's own save (the operation of the "Salvar" button, writing the
// record's JSON and PNG into the patient's folder, both synced to the disk) next to encoding the
// same picture to PNG in memory alone. The window has a typical maximised size (1920x1080) and
// the chart holds a few annotations. Both run in turn several times; the benchmark prints the
// minimum and the median of each and their ratio.
//
//   bench_odonto_salvar [repeticoes]

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"
#include "apoio_bench.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using bench::medir;
using bench::Tempos;

namespace {

// The save prints its log line on standard output; it is kept out of the benchmark's table.
class SemSaida {
public:
    SemSaida() {
        std::fflush(stdout);
        m_salvo = dup(STDOUT_FILENO);
        const int nulo = ::open("/dev/null", O_WRONLY);
        dup2(nulo, STDOUT_FILENO);
        ::close(nulo);
    }
    ~SemSaida() {
        std::fflush(stdout);
        dup2(m_salvo, STDOUT_FILENO);
        ::close(m_salvo);
    }

private:
    int m_salvo = -1;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeticoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir tmp;
    bench::pasta_do_consultorio(QStringLiteral(BENCH_DIST), tmp.path());

    MainApp clinica(tmp.path());
    clinica.iniciar();
    clinica.janela()->resize(1920, 1080);
    QApplication::processEvents();

    // A patient whose chart holds a dozen annotations, loaded the way a user opens a record.
    clinica.odonto_selecionar_paciente(QStringLiteral("maria_da_silva"));
    core::Json marcacoes = core::Json::array();
    const char* dentes[] = {"11", "12", "16", "21", "26", "31", "36", "37", "41", "46", "47", "48"};
    for (const char* dente : dentes) {
        marcacoes.push_back({{"dente", dente},
                             {"modo", "adulto"},
                             {"texto", std::string("Restauração em resina, face oclusal do dente ") + dente},
                             {"ts", "2025-03-14T09:30:00"}});
    }
    const QString registro = tmp.filePath(QStringLiteral("registro.json"));
    core::gravar_json_atomico(registro, {{"paciente", "Maria Da Silva"}, {"modo", "adulto"}, {"marcacoes", marcacoes}});
    clinica.carregar_odontograma(registro);
    QApplication::processEvents();

    const QString pasta = tmp.filePath(QStringLiteral("dados_local/pacientes/maria_da_silva/odontograma"));
    auto ultimo_png = [&] {
        const QStringList pngs = QDir(pasta).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        return pngs.isEmpty() ? QString() : QDir(pasta).filePath(pngs.last());
    };

    // The picture the save writes, decoded once: the other side encodes it again.
    {
        const SemSaida silencio;
        clinica.salvar_odontograma_atual();
    }
    const QImage imagem(ultimo_png());
    if (imagem.isNull()) {
        std::fprintf(stderr, "the save wrote no picture\n");
        return 1;
    }

    Tempos salvar, codificar;
    for (int r = 0; r < repeticoes + 1; ++r) {
        double s = 0;
        {
            const SemSaida silencio;
            s = medir([&] { clinica.salvar_odontograma_atual(); });
        }
        qint64 bytes = 0;
        const double c = medir([&] {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            imagem.save(&buffer, "PNG");
            bytes = png.size();
        });
        if (r == 0) {
            std::printf("chart area %dx%d, %zu annotations, PNG of %lld bytes\n\n", imagem.width(), imagem.height(),
                        marcacoes.size(), static_cast<long long>(bytes));
            continue;  // the first run warms the caches
        }
        salvar.ms.push_back(s);
        codificar.ms.push_back(c);
    }
    std::printf("%-40s %10s %10s\n", "(ms)", "min", "median");
    std::printf("%-40s %10.1f %10.1f\n", "save (JSON + PNG, synced)", salvar.minimo(), salvar.mediana());
    std::printf("%-40s %10.1f %10.1f\n", "encoding the same PNG alone", codificar.minimo(), codificar.mediana());
    std::printf("\nratio: min x%.2f, median x%.2f\n", salvar.minimo() / codificar.minimo(),
                salvar.mediana() / codificar.mediana());
    return 0;
}
