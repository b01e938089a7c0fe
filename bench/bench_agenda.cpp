// The agenda's day list and month marks on a large data root: 10,000 patients with 5
// appointments each, spread over one month. Times, next to reading every ficha.json raw:
//   - the index alone, on its first use (no index file: every record is read and parsed),
//     at a program's start (the index file is read and every record only looked at), and
//     while the program runs (records only looked at);
//   - the screen: clicking a day (day list) and drawing the month (marks), with the widgets.
// Warm file cache (each case runs once before it is timed); median of several runs.
//
//   bench_agenda [pacientes] [repeticoes]

#include "apoio_bench.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/telas/agenda/tela_agenda.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void linha(const char* caso, double ms, double base_ms) {
    std::printf("%-58s %9.2f ms   x%.2f\n", caso, ms, base_ms > 0 ? ms / base_ms : 0.0);
}

}  // namespace

using bench::escrever;
using bench::mediana_ms;

int main(int argc, char** argv) {
    bench::sem_tela_por_padrao();
    QApplication app(argc, argv);
    const auto [n, repeticoes] = bench::argumentos(argc, argv);

    QTemporaryDir tmp;
    const QString base = tmp.path();
    const QString raiz = storage::patients_root(base);
    const QDate hoje = QDate::currentDate();
    const QDate primeiro(hoje.year(), hoje.month(), 1);

    QElapsedTimer montagem;
    montagem.start();
    for (int i = 0; i < n; ++i) {
        const QString slug = QStringLiteral("paciente_%1").arg(i);
        const QString pasta = QDir(raiz).filePath(slug);
        QDir().mkpath(pasta);
        QByteArray itens;
        for (int a = 0; a < 5; ++a) {
            const QDate d = primeiro.addDays((i * 5 + a) % primeiro.daysInMonth());
            const int minutos = 8 * 60 + ((i + a * 7) % 40) * 15;
            itens += QStringLiteral("%1    {\n      \"data\": \"%2\",\n      \"hora\": \"%3:%4\",\n      \"obs\": \"retorno\",\n"
                                    "      \"criado_em\": \"2025-01-01T10:00:00\"\n    }")
                         .arg(a ? QStringLiteral(",\n") : QString(), d.toString(QStringLiteral("yyyy-MM-dd")))
                         .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                         .arg(minutos % 60, 2, 10, QLatin1Char('0'))
                         .toUtf8();
        }
        escrever(pasta + QStringLiteral("/ficha.json"),
                 QStringLiteral("{\n  \"nome\": \"Paciente %1\",\n  \"cpf\": \"%2\",\n  \"telefone\": \"(11) 90000-0000\",\n"
                                "  \"email\": \"\",\n  \"endereco\": \"Rua A, %1\",\n  \"agendamentos\": [\n")
                         .arg(i)
                         .arg(i, 11, 10, QLatin1Char('0'))
                         .toUtf8() +
                     itens + "\n  ]\n}");
    }
    // Records as a clinic has them: written before the index looks at them (not within the
    // clock's margin, which would have them read again at every look).
    QThread::msleep(static_cast<unsigned long>(indice_agenda::kMargemRelogio + 200));
    std::printf("data root: %d patients, 5 appointments each in %s (built in %.1f s)\n", n,
                qPrintable(primeiro.toString(QStringLiteral("MM/yyyy"))), static_cast<double>(montagem.elapsed()) / 1000.0);
    std::printf("median of %d runs, warm file cache; the ratio is against reading every ficha.json raw\n\n", repeticoes);

    const double t_bruto = mediana_ms(repeticoes, [&] {
        qint64 total = 0;
        for (const QString& p : QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            QFile f(raiz + QLatin1Char('/') + p + QStringLiteral("/ficha.json"));
            if (f.open(QIODevice::ReadOnly)) total += f.readAll().size();
        }
        volatile qint64 k = total;
        (void)k;
    });
    linha("reading every ficha.json raw (the baseline)", t_bruto, t_bruto);

    int no_dia = 0;
    auto consultar = [&](indice_agenda::Indice& i) {
        i.atualizar();
        no_dia = static_cast<int>(i.do_dia(hoje).size());
        volatile int k = i.contagem_do_mes(hoje.year(), hoje.month())[1];
        (void)k;
    };
    const QString arquivo = indice_agenda::caminho_indice(base);
    const double t_primeiro = mediana_ms(
        repeticoes,
        [&] {
            indice_agenda::Indice i(base);
            consultar(i);
        },
        [&] { QFile::remove(arquivo); });
    linha("index, first use (no index file: reads and parses all)", t_primeiro, t_bruto);
    const double t_inicio = mediana_ms(repeticoes, [&] {
        indice_agenda::Indice i(base);
        consultar(i);
    });
    linha("index at a program's start (index file + looks)", t_inicio, t_bruto);
    indice_agenda::Indice vivo(base);
    const double t_vivo = mediana_ms(repeticoes, [&] { consultar(vivo); });
    linha("index while running (looks at every record)", t_vivo, t_bruto);
    std::printf("    (%d appointments today, file %.1f MB)\n", no_dia,
                static_cast<double>(QFileInfo(arquivo).size()) / (1024.0 * 1024.0));

    // The screen: layouts and stylesheet of the assembled program folder.
    bench::copiar_layouts(QStringLiteral(BENCH_DIST), base);
    MainApp main_app(base);
    main_app.iniciar();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    main_app.mudar_tela(QStringLiteral("agendapage"));
    QApplication::processEvents();
    linha("screen: first showing of the agenda (marks, index file)", static_cast<double>(t.nsecsElapsed()) / 1e6, t_bruto);
    auto* dia = main_app.w<QPushButton>(QStringLiteral("agendapage"), QStringLiteral("ag_dia_%1").arg(hoje.day()));
    const double t_dia = mediana_ms(repeticoes, [&] {
        dia->click();
        QApplication::processEvents();
    });
    linha("screen: clicking a day (day list)", t_dia, t_bruto);
    const double t_mes = mediana_ms(repeticoes, [&] {
        main_app.agenda().desenhar_calendario();
        QApplication::processEvents();
    });
    linha("screen: drawing the month (marks)", t_mes, t_bruto);
    return 0;
}
