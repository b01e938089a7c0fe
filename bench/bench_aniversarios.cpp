// The reception's month's birthdays on a large data root (10,000 patients, birth dates spread
// over the year, two appointments each). Each repetition runs every case once, in turn, so
// that the machine's changing load falls on all of them alike; the ratios are against the
// anchor measured in the same repetitions, reading every ficha.json raw (no parsing):
//   - the agenda's index while the program runs (each record only looked at), then the
//     month's selection;
//   - the same at a program's start (the index file read, every record looked at);
//   - the plain scan the index avoids: reading and parsing every record, then the selection;
//   - the screen: "Aniversariantes" refreshed as it is when shown (index, selection, the
//     telephone of each row, the table filled).
// Warm file cache (one untimed round first); minimum and median of the repetitions.
//
//   bench_aniversarios [pacientes] [repeticoes]

#include "apoio_bench.h"
#include "clinica_desktop/aniversarios.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using bench::escrever;
using bench::medir;
using bench::Tempos;

int main(int argc, char** argv) {
    bench::sem_tela_por_padrao();
    QApplication app(argc, argv);
    const auto [n, repeticoes] = bench::argumentos(argc, argv);

    QTemporaryDir tmp;
    const QString base = tmp.path();
    const QString raiz = storage::patients_root(base);
    const QDate hoje = QDate::currentDate();

    QElapsedTimer montagem;
    montagem.start();
    for (int i = 0; i < n; ++i) {
        const QString pasta = QDir(raiz).filePath(QStringLiteral("paciente_%1").arg(i));
        QDir().mkpath(pasta);
        const QDate nasc(1950 + i % 60, i % 12 + 1, (i / 12) % 28 + 1);
        // One in ten without a telephone, as clinics have them.
        const QString tel = i % 10 == 0 ? QString() : QStringLiteral("(11) 9%1-%2").arg(1000 + i % 9000).arg(i % 10000, 4, 10, QLatin1Char('0'));
        escrever(pasta + QStringLiteral("/ficha.json"),
                 QStringLiteral("{\n  \"nome\": \"Paciente %1\",\n  \"cpf\": \"%2\",\n  \"telefone\": \"%3\",\n  \"email\": \"\",\n"
                                "  \"endereco\": \"Rua A, %1\",\n  \"nascimento\": \"%4\",\n  \"atualizado_em\": \"2025-01-01T10:00:00\",\n"
                                "  \"agendamentos\": [\n    {\n      \"data\": \"%5\",\n      \"hora\": \"09:00\",\n      \"obs\": \"retorno\",\n"
                                "      \"criado_em\": \"2025-01-01T10:00:00\"\n    },\n    {\n      \"data\": \"%6\",\n"
                                "      \"hora\": \"14:30\",\n      \"obs\": \"\",\n      \"criado_em\": \"2025-01-01T10:00:00\"\n    }\n  ]\n}")
                     .arg(i)
                     .arg(i, 11, 10, QLatin1Char('0'))
                     .arg(tel, nasc.toString(QStringLiteral("dd/MM/yyyy")),
                          hoje.addDays(i % 30).toString(QStringLiteral("yyyy-MM-dd")),
                          hoje.addDays(i % 45).toString(QStringLiteral("yyyy-MM-dd")))
                     .toUtf8());
    }
    // Records as a clinic has them: written before the index looks at them.
    QThread::msleep(static_cast<unsigned long>(indice_agenda::kMargemRelogio + 200));
    std::printf("data root: %d patients (built in %.1f s); %d repetitions, interleaved, warm file cache\n\n", n,
                static_cast<double>(montagem.elapsed()) / 1000.0, repeticoes);

    int achados = 0;
    auto bruto = [&] {
        qint64 total = 0;
        for (const QString& p : QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            QFile f(raiz + QLatin1Char('/') + p + QStringLiteral("/ficha.json"));
            if (f.open(QIODevice::ReadOnly)) total += f.readAll().size();
        }
        volatile qint64 k = total;
        (void)k;
    };
    auto varredura = [&] {
        QVector<aniversarios::Paciente> pacientes;
        for (const QString& p : QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            QFile f(raiz + QLatin1Char('/') + p + QStringLiteral("/ficha.json"));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const auto ficha = core::analisar_json_opcional(f.readAll());
            if (!ficha || !ficha->is_object()) continue;
            pacientes.push_back({p, core::so_texto_json(*ficha, "nome"), core::so_texto_json(*ficha, "nascimento"),
                                 core::so_texto_json(*ficha, "telefone")});
        }
        achados = static_cast<int>(aniversarios::do_mes(pacientes, hoje).size());
    };
    indice_agenda::Indice vivo(base);
    vivo.atualizar();  // writes the index file the program's start then finds
    auto indice_vivo = [&] {
        vivo.atualizar();
        achados = static_cast<int>(aniversarios::do_mes(vivo.pacientes(), hoje).size());
    };
    auto indice_inicio = [&] {
        indice_agenda::Indice i(base);
        i.atualizar();
        achados = static_cast<int>(aniversarios::do_mes(i.pacientes(), hoje).size());
    };

    // The screen: layouts and stylesheet of the assembled program folder.
    bench::copiar_layouts(QStringLiteral(BENCH_DIST), base);
    MainApp main_app(base);
    main_app.iniciar();
    QApplication::processEvents();
    main_app.mudar_tela(QStringLiteral("aniversariospage"));
    QApplication::processEvents();
    auto* tabela = main_app.w<QTableWidget>(QStringLiteral("aniversariospage"), QStringLiteral("aniv_tabela"));
    auto tela = [&] {
        main_app.aniv_atualizar();
        QApplication::processEvents();
    };

    struct Caso {
        const char* nome;
        std::function<void()> f;
        Tempos t;
    };
    std::vector<Caso> casos = {
        {"reading every ficha.json raw (the anchor)", bruto, {}},
        {"index while running + the month's selection", indice_vivo, {}},
        {"index at a program's start + selection", indice_inicio, {}},
        {"plain scan: read and parse every record + selection", varredura, {}},
        {"screen: Aniversariantes refreshed (index, table filled)", tela, {}},
    };
    for (Caso& c : casos) c.f();  // warm-up round
    for (int r = 0; r < repeticoes; ++r)
        for (Caso& c : casos) c.t.ms.push_back(medir(c.f));

    const Tempos& ancora = casos.front().t;
    std::printf("%-58s %10s %10s %8s %8s\n", "", "min ms", "median ms", "x min", "x med");
    for (const Caso& c : casos)
        std::printf("%-58s %10.2f %10.2f %8.2f %8.2f\n", c.nome, c.t.minimo(), c.t.mediana(), c.t.minimo() / ancora.minimo(),
                    c.t.mediana() / ancora.mediana());
    std::printf("\n%d birthdays this month; %d rows on the screen\n", achados, tabela ? tabela->rowCount() : -1);
    return 0;
}
