// The backup a receptionist starts from the settings, on a data folder of many patients (each
// with a record, two chart records and a chart picture), run on its own thread as the program
// runs it. Each run is timed next to an anchor measured in the same run, interleaved: reading
// every file of the data folder once (what any backup has to do). Also prints the program's
// resident memory before the first backup and after each one, to show what a backup keeps.
//
//   bench_copias [pacientes] [repeticoes]

#include "apoio_bench.h"
#include "clinica_desktop/core/copia_seguranca.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Resident memory of this process, in MB (Linux; 0 elsewhere).
double memoria_residente_mb() {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmRSS:", 0) == 0) return std::atof(linha.c_str() + 6) / 1024.0;
    return 0;
}

// Runs `f` on a thread of its own and waits for it, as the program's backup does.
void num_thread(const std::function<void()>& f) {
    QThread* t = QThread::create(f);
    t->start();
    t->wait();
    delete t;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto [n, repeticoes] = bench::argumentos(argc, argv);

    QTemporaryDir tmp;
    const QString dados = tmp.filePath(QStringLiteral("dados_local"));
    const QString copias = tmp.filePath(QStringLiteral("copias"));
    QDir().mkpath(copias);
    const QByteArray png(6000, 'p');
    for (int i = 0; i < n; ++i) {
        const QString pasta = QStringLiteral("%1/pacientes/paciente_%2").arg(dados).arg(i);
        QDir().mkpath(pasta + QStringLiteral("/odontograma"));
        bench::escrever(pasta + QStringLiteral("/ficha.json"),
                        QStringLiteral(R"({"nome": "Paciente %1", "cpf": "%2", "telefone": "(11) 98888-7777",)"
                                       R"( "agendamentos": [{"data": "2027-01-10", "hora": "09:00"}]})")
                            .arg(i)
                            .arg(i, 11, 10, QLatin1Char('0'))
                            .toUtf8());
        for (const char* ts : {"20260101_080000", "20260301_090000"})
            bench::escrever(pasta + QStringLiteral("/odontograma/odontograma_%1.json").arg(QLatin1String(ts)),
                            R"({"paciente": "x", "marcacoes": [{"dente": "11", "texto": "restauração"}]})");
        bench::escrever(pasta + QStringLiteral("/odontograma/odontograma_20260301_090000.png"), png);
    }

    const auto ler_tudo = [&] {
        qint64 total = 0;
        QDirIterator it(dados, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) total += f.readAll().size();
        }
        if (total == 0) std::fprintf(stderr, "nada lido\n");
    };
    const auto copiar = [&] {
        copia::criar_copia(dados, copias);
        for (const QString& z : QDir(copias).entryList({QStringLiteral("*.zip")}, QDir::Files)) QFile::remove(copias + u'/' + z);
    };

    // Warm the file cache, then measure the memory the program holds before any backup.
    num_thread(ler_tudo);
    const double antes_mb = memoria_residente_mb();
    bench::Tempos ancora, copia;
    std::vector<double> depois_mb;
    for (int r = 0; r < repeticoes; ++r) {
        ancora.ms.push_back(bench::medir([&] { num_thread(ler_tudo); }));
        copia.ms.push_back(bench::medir([&] { num_thread(copiar); }));
        depois_mb.push_back(memoria_residente_mb());
    }

    std::printf("%d patients (%d files), %d runs\n", n, n * 4, repeticoes);
    std::printf("%-34s %10s %10s\n", "", "min ms", "median ms");
    std::printf("%-34s %10.1f %10.1f\n", "reading every file (anchor)", ancora.minimo(), ancora.mediana());
    std::printf("%-34s %10.1f %10.1f\n", "backup on its own thread", copia.minimo(), copia.mediana());
    std::printf("backup / anchor: x%.2f (min), x%.2f (median)\n", copia.minimo() / ancora.minimo(),
                copia.mediana() / ancora.mediana());
    std::printf("resident memory before the first backup: %.1f MB; after each:", antes_mb);
    for (double mb : depois_mb) std::printf(" %.1f", mb);
    std::printf(" MB\n");
    return 0;
}
