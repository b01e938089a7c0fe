// Registry search on a large data root: 10,000 patient folders, each with a record holding a
// CPF and a few chart records, and one patient with 100 chart records. Times a name search,
// a CPF search and selecting that patient, each next to the time of only reading the same
// files, so the ratio shows how much the search adds to the disk reads. Also times the
// screen filling its list with every patient. Runs with a warm file cache (each case is
// run once before it is timed); prints the median of several runs.
//
//   bench_cadastros [pacientes] [repeticoes]

#include "apoio_bench.h"
#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char* const kNomes[] = {"ana",   "bruno", "carla", "daniel", "eduarda", "fabio", "gabriela", "heitor",
                              "isabel", "joao", "karina", "lucas", "maria",  "nuno",  "olivia",   "pedro"};
const char* const kSobrenomes[] = {"silva", "santos", "oliveira", "souza", "lima", "pereira", "costa", "almeida"};

QString cpf_de(int i) {
    const QString d = QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'));
    return d.left(3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.right(2);
}

void linha(const char* caso, double ms, double base_ms, const char* base) {
    std::printf("%-44s %9.2f ms   %-34s %9.2f ms   x%.2f\n", caso, ms, base, base_ms, base_ms > 0 ? ms / base_ms : 0.0);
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

    QElapsedTimer montagem;
    montagem.start();
    QString alvo;
    for (int i = 0; i < n; ++i) {
        const QString slug = QStringLiteral("%1_%2_%3")
                                 .arg(QLatin1String(kNomes[i % 16]), QLatin1String(kSobrenomes[(i / 16) % 8]))
                                 .arg(i);
        const QString pasta = QDir(raiz).filePath(slug);
        QDir().mkpath(pasta + QStringLiteral("/odontograma"));
        escrever(pasta + QStringLiteral("/ficha.json"),
                 QStringLiteral("{\n  \"nome\": \"%1\",\n  \"cpf\": \"%2\",\n  \"telefone\": \"(11) 90000-0000\",\n"
                                "  \"email\": \"\",\n  \"endereco\": \"Rua A, %3\",\n  \"agendamentos\": []\n}")
                     .arg(storage::titulo_slug(slug), cpf_de(i))
                     .arg(i)
                     .toUtf8());
        const int registros = i == n / 2 ? 100 : 3;
        for (int r = 0; r < registros; ++r) {
            escrever(pasta + QStringLiteral("/odontograma/odontograma_2025%1%2_0930%3.json")
                                 .arg(1 + r / 28 % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                                 .arg(r % 60, 2, 10, QLatin1Char('0')),
                     "{\"paciente\": \"X\", \"modo\": \"adulto\", \"marcacoes\": []}");
        }
        if (i == n / 2) alvo = slug;
    }
    std::printf("data root: %d patient folders, 3 chart records each, %s with 100 (built in %.1f s)\n", n,
                qPrintable(alvo), static_cast<double>(montagem.elapsed()) / 1000.0);
    std::printf("median of %d runs, warm file cache\n\n", repeticoes);

    // Plain reads of the same files, as the baselines.
    auto listar_pastas = [&] {
        volatile qsizetype k = QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted).size();
        (void)k;
    };
    auto ler_fichas = [&] {
        qint64 total = 0;
        for (const QString& p : QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            QFile f(raiz + QLatin1Char('/') + p + QStringLiteral("/ficha.json"));
            if (f.open(QIODevice::ReadOnly)) total += f.readAll().size();
        }
        volatile qint64 k = total;
        (void)k;
    };
    const QString pasta_alvo = QDir(raiz).filePath(alvo + QStringLiteral("/odontograma"));
    auto listar_registros = [&] {
        volatile qsizetype k = QDir(pasta_alvo).entryList(QDir::Files, QDir::Unsorted).size();
        (void)k;
    };

    const double t_lista = mediana_ms(repeticoes, listar_pastas);
    const double t_fichas = mediana_ms(repeticoes, ler_fichas);
    const double t_reg = mediana_ms(repeticoes, listar_registros);

    QStringList achados;
    const double t_nome = mediana_ms(repeticoes, [&] { achados = cadastros::buscar(raiz, QStringLiteral("Maria Silva"), {}); });
    linha("name search \"Maria Silva\"", t_nome, t_lista, "listing the patient folders");
    std::printf("    (%lld found)\n", static_cast<long long>(achados.size()));

    const QString cpf = cpf_de(n - 1);
    const double t_cpf = mediana_ms(repeticoes, [&] { achados = cadastros::buscar(raiz, {}, cpf); });
    linha("CPF search (reads every ficha.json)", t_cpf, t_fichas, "reading every ficha.json");
    std::printf("    (%lld found)\n", static_cast<long long>(achados.size()));

    QStringList rotulos;
    const double t_sel = mediana_ms(repeticoes, [&] {
        rotulos.clear();
        for (const QString& p : storage::list_jsons(cadastros::pasta_paciente(base, alvo, QStringLiteral("odontograma"))))
            rotulos << cadastros::rotulo_atendimento(p);
    });
    linha("records of a patient with 100 (labels)", t_sel, t_reg, "listing its chart folder");

    // The screen itself: the same operations with the widgets they fill.
    bench::copiar_layouts(QStringLiteral(BENCH_DIST), base);
    MainApp main_app(base);
    main_app.iniciar();  // the window with the program's stylesheet, as the user has it
    main_app.mudar_tela(QStringLiteral("cadastrospage"));
    QApplication::processEvents();
    auto* inp_nome = main_app.w<QLineEdit>(QStringLiteral("cadastrospage"), QStringLiteral("inp_nome_busca"));
    auto* inp_cpf = main_app.w<QLineEdit>(QStringLiteral("cadastrospage"), QStringLiteral("inp_cpf_busca"));
    if (inp_nome && inp_cpf) {
        std::printf("\nscreen (offscreen widgets, list buttons included):\n");
        inp_nome->setText(QStringLiteral("Maria Silva"));
        const double s_nome = mediana_ms(repeticoes, [&] {
            main_app.cad_buscar();
            QApplication::processEvents();
        });
        linha("cad_buscar by name", s_nome, t_lista, "listing the patient folders");
        inp_nome->clear();
        inp_cpf->setText(cpf);
        const double s_cpf = mediana_ms(repeticoes, [&] {
            main_app.cad_buscar();
            QApplication::processEvents();
        });
        linha("cad_buscar by CPF", s_cpf, t_fichas, "reading every ficha.json");
        const double s_sel = mediana_ms(repeticoes, [&] {
            main_app.cad_selecionar_paciente(alvo);
            QApplication::processEvents();
        });
        linha("cad_selecionar_paciente (100 records)", s_sel, t_reg, "listing its chart folder");
        inp_cpf->clear();
        const double s_todos = mediana_ms(std::min(repeticoes, 3), [&] {
            main_app.cad_buscar();
            QApplication::processEvents();
        });
        linha("cad_buscar, empty queries (every patient)", s_todos, t_lista, "listing the patient folders");
    }

    // Listing every patient (empty queries) in the registry and in the agenda, the window
    // shown, at a tenth of the patients and at all of them: the time should grow with the
    // number of patients, no faster.
    std::printf("\nevery patient listed, window shown (min and median of %d runs):\n", repeticoes);
    main_app.janela()->show();
    QApplication::processEvents();
    struct Medida {
        double min, mediana;
    };
    auto medir = [&](const std::function<void()>& f) {
        std::vector<double> ts;
        for (int r = 0; r <= repeticoes; ++r) {
            QElapsedTimer t;
            t.start();
            f();
            QApplication::processEvents();
            if (r > 0) ts.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);  // the first warms up
        }
        std::sort(ts.begin(), ts.end());
        return Medida{ts.front(), ts[ts.size() / 2]};
    };
    QTemporaryDir tmp_decimo;
    const QString raiz_decimo = storage::patients_root(tmp_decimo.path());
    const int decimo = std::max(1, n / 10);
    for (int i = 0; i < decimo; ++i) QDir().mkpath(QDir(raiz_decimo).filePath(QStringLiteral("paciente_%1").arg(i)));
    for (const char* tela : {"cadastrospage", "agendapage"}) {
        main_app.mudar_tela(QString::fromLatin1(tela));
        QApplication::processEvents();
        const bool agenda = tela[0] == 'a';
        auto listar = [&] {
            if (agenda) main_app.ag_buscar_paciente(QString());
            else main_app.cad_buscar();
        };
        // The same screen over the smaller data root: the program's data root is swapped by
        // pointing the patients' folder at it through a link.
        const QString pasta_pac = storage::patients_root(base);
        const QString guardada = pasta_pac + QStringLiteral(".cheia");
        QDir().rename(pasta_pac, guardada);
        QFile::link(raiz_decimo, pasta_pac);
        const Medida pequeno = medir(listar);
        QFile::remove(pasta_pac);
        QDir().rename(guardada, pasta_pac);
        const Medida grande = medir(listar);
        std::printf("%-12s %6d patients: min %8.2f ms  median %8.2f ms | %6d patients: min %8.2f ms  median %8.2f ms"
                    " | x%.2f (median)\n",
                    tela, decimo, pequeno.min, pequeno.mediana, n, grande.min, grande.mediana,
                    grande.mediana / std::max(1e-9, pequeno.mediana));
    }
    std::printf("\nremoving the data root...\n");
    std::fflush(stdout);
    return 0;
}
