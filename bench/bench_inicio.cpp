// Start-up of both programs next to a bare Qt Widgets window (janela_simples), on the X
// display in DISPLAY (run under xvfb-run, without a window manager). For each program: the
// time from launch until its first top-level window is mapped, the time until the first
// drawing reaches that window (the first content the user sees; the X Damage extension reports
// it), and its resident memory 3 s after launch (VmRSS of /proc). Two more rows show the least
// the way the programs are made asks for: each program's first screen built from its own
// layouts and stylesheet alone (janela_layouts). All five are started in turn, repetition after
// repetition, so a busy moment of the machine weighs on all of them alike; the ratios are what
// to read.
//
//   bench_inicio [repetitions]
//
// To compare variants of a program (the same program built two ways, or run with different
// environment variables), name them; each is started in turn with the bare window, and only the
// two times are taken (no 3 s wait):
//
//   bench_inicio repetitions --variantes [VAR=VALUE,...@]executable ...
//
// On a busy machine run the display server and the benchmark at a real-time priority (for
// example `chrt -f 50`): the programs started inherit it, so other work cannot take their cores.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Relogio = std::chrono::steady_clock;

struct Programa {
    std::string nome;
    std::string executavel;
    std::string argumento;  // one argument, or none when empty
    std::string pasta;      // working directory
    std::vector<std::string> ambiente;  // VAR=VALUE added to the benchmark's environment
    std::vector<double> mapa_ms;
    std::vector<double> pintura_ms;
    std::vector<double> rss_mb;
};

double rss_mb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string linha;
    while (std::getline(f, linha)) {
        if (linha.rfind("VmRSS:", 0) == 0) return std::atof(linha.c_str() + 6) / 1024.0;
    }
    return 0.0;
}

// Windows vanish or turn out input-only (no content to damage) while we watch them: those
// errors are expected and ignored.
int ignorar_erro(Display*, XErrorEvent*) { return 0; }

// Starts the program and waits for its first top-level window to be mapped and then drawn to;
// with `esperar_rss`, waits until 3 s from launch and reads the resident memory.
bool medir(Display* d, int evento_damage, Programa& p, bool esperar_rss) {
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);  // drop what earlier runs left
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(p.executavel.c_str()),
                    p.argumento.empty() ? nullptr : const_cast<char*>(p.argumento.c_str()), nullptr};
    std::vector<std::string> textos;
    for (char** e = environ; *e; ++e) textos.emplace_back(*e);
    textos.insert(textos.end(), p.ambiente.begin(), p.ambiente.end());
    std::vector<char*> env;
    for (auto& t : textos) env.push_back(t.data());
    env.push_back(nullptr);
    const std::string antes = std::getenv("PWD") ? std::getenv("PWD") : "";
    if (chdir(p.pasta.c_str()) != 0) return false;
    const auto t0 = Relogio::now();
    // The programs' log lines go to the null device, as when the clinic program starts the
    // calculator.
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    const int erro = posix_spawn(&pid, p.executavel.c_str(), &acoes, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (!antes.empty() && chdir(antes.c_str()) != 0) return false;
    if (erro != 0) {
        std::fprintf(stderr, "não foi possível iniciar %s\n", p.executavel.c_str());
        return false;
    }
    // Every new top-level window is watched from its creation, so that no drawing after its
    // mapping is missed; drawing to a window that is not mapped yet reaches nothing.
    std::map<Window, Damage> vigiadas;
    Window mapeada = None;
    double mapa = 0, pintura = 0;
    auto agora = [&] { return std::chrono::duration<double, std::milli>(Relogio::now() - t0).count(); };
    while (pintura == 0 && Relogio::now() - t0 < std::chrono::seconds(20)) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == CreateNotify && !ev.xcreatewindow.override_redirect) {
                vigiadas[ev.xcreatewindow.window] = XDamageCreate(d, ev.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (ev.type == MapNotify && !ev.xmap.override_redirect && mapeada == None) {
                mapa = agora();
                mapeada = ev.xmap.window;
                if (!vigiadas.count(mapeada)) vigiadas[mapeada] = XDamageCreate(d, mapeada, XDamageReportNonEmpty);
            } else if (ev.type == evento_damage + XDamageNotify) {
                const auto& dn = reinterpret_cast<const XDamageNotifyEvent&>(ev);
                if (dn.drawable == mapeada && mapeada != None) {
                    pintura = agora();
                    break;
                }
                XDamageSubtract(d, dn.damage, None, None);  // watch that window again
            }
        }
        if (pintura == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (const auto& [janela, dano] : vigiadas) XDamageDestroy(d, dano);
    XSync(d, False);
    if (esperar_rss) std::this_thread::sleep_until(t0 + std::chrono::seconds(3));
    const double mb = esperar_rss ? rss_mb(pid) : 0.0;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (pintura == 0) {
        std::fprintf(stderr, "%s: %s\n", p.nome.c_str(), mapeada == None ? "não mostrou janela" : "janela não pintada");
        return false;
    }
    p.mapa_ms.push_back(mapa);
    p.pintura_ms.push_back(pintura);
    p.rss_mb.push_back(mb);
    return true;
}

double minimo(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "[VAR=VALUE,...@]executable": run from the executable's folder.
Programa variante(const std::string& texto) {
    Programa p;
    p.nome = texto;
    std::string exe = texto;
    if (const auto arroba = texto.find('@'); arroba != std::string::npos) {
        exe = texto.substr(arroba + 1);
        std::string resto = texto.substr(0, arroba);
        for (std::size_t i = 0; i <= resto.size();) {
            const std::size_t virgula = std::min(resto.find(',', i), resto.size());
            if (virgula > i) p.ambiente.push_back(resto.substr(i, virgula - i));
            i = virgula + 1;
        }
    }
    // The program is started from its own folder: a relative path is made absolute first.
    if (char* absoluto = realpath(exe.c_str(), nullptr)) {
        exe = absoluto;
        std::free(absoluto);
    }
    p.executavel = exe;
    const auto barra = exe.rfind('/');
    p.pasta = barra == std::string::npos ? "." : exe.substr(0, barra);
    // Shown as the program's name and its variables.
    p.nome = exe.substr(barra == std::string::npos ? 0 : barra + 1);
    for (const auto& v : p.ambiente) p.nome += " " + v;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeticoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const bool variantes = argc > 2 && std::strcmp(argv[2], "--variantes") == 0;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "sem tela X: rode sob xvfb-run\n");
        return 1;
    }
    int evento_damage = 0, erro_damage = 0;
    if (!XDamageQueryExtension(d, &evento_damage, &erro_damage)) {
        std::fprintf(stderr, "a tela X não tem a extensão DAMAGE\n");
        return 1;
    }
    XSetErrorHandler(ignorar_erro);
    const std::string dist = BENCH_DIST;
    const std::string calculadora = dist + "/bin/odonto_orcamento";
    std::vector<Programa> programas;
    programas.push_back({"bare Qt window", BENCH_JANELA_SIMPLES, "", dist, {}, {}, {}, {}});
    if (variantes) {
        for (int i = 3; i < argc; ++i) programas.push_back(variante(argv[i]));
    } else {
        // The last two: each program's first screen built from its layouts and stylesheet alone
        // (janela_layouts), the least the way the programs are made asks for.
        programas.push_back({"clinica_desktop", dist + "/clinica_desktop", "", dist, {}, {}, {}, {}});
        programas.push_back({"Quelvara", calculadora + "/Quelvara", "", calculadora, {}, {}, {}, {}});
        programas.push_back({"clinic layouts", BENCH_JANELA_LAYOUTS, "clinica", dist, {}, {}, {}, {}});
        programas.push_back({"Quelvara layouts", BENCH_JANELA_LAYOUTS, "quelvara", calculadora, {}, {}, {}, {}});
    }
    for (auto& p : programas) medir(d, evento_damage, p, false);  // warm the file cache; not counted
    for (auto& p : programas) {
        p.mapa_ms.clear();
        p.pintura_ms.clear();
        p.rss_mb.clear();
    }
    for (int r = 0; r < repeticoes; ++r) {
        for (auto& p : programas) medir(d, evento_damage, p, !variantes);
    }
    for (const auto& p : programas) {
        if (p.pintura_ms.empty()) return 1;
    }
    const Programa& ancora = programas[0];
    int largura = 18;
    for (const auto& p : programas) largura = std::max(largura, static_cast<int>(p.nome.size()));
    std::printf("%d repetitions, interleaved; times in ms from launch, x = ratio to the bare window\n\n",
                repeticoes);
    std::printf("%-*s %27s  %39s", largura, "", "first window mapped", "first content painted");
    if (!variantes) std::printf("  %14s", "RSS at 3 s, MB");
    std::printf("\n%-*s %6s %7s %6s %7s  %6s %7s %6s %7s %10s", largura, "program", "min", "median", "x min", "x med",
                "min", "median", "x min", "x med", "paint-map");
    if (!variantes) std::printf("  %6s %7s", "median", "x");
    std::printf("\n");
    for (const auto& p : programas) {
        std::vector<double> atraso;
        for (std::size_t i = 0; i < p.mapa_ms.size(); ++i) atraso.push_back(p.pintura_ms[i] - p.mapa_ms[i]);
        std::printf("%-*s %6.1f %7.1f %6.2f %7.2f  %6.1f %7.1f %6.2f %7.2f %10.1f", largura, p.nome.c_str(),
                    minimo(p.mapa_ms), mediana(p.mapa_ms), minimo(p.mapa_ms) / minimo(ancora.mapa_ms),
                    mediana(p.mapa_ms) / mediana(ancora.mapa_ms), minimo(p.pintura_ms), mediana(p.pintura_ms),
                    minimo(p.pintura_ms) / minimo(ancora.pintura_ms),
                    mediana(p.pintura_ms) / mediana(ancora.pintura_ms), mediana(atraso));
        if (!variantes) std::printf("  %6.1f %7.2f", mediana(p.rss_mb), mediana(p.rss_mb) / mediana(ancora.rss_mb));
        std::printf("\n");
    }
    if (!variantes) {
        std::printf("\neach program's first paint next to its layouts alone: clinica_desktop min x%.2f, median "
                    "x%.2f; Quelvara min x%.2f, median x%.2f\n",
                    minimo(programas[1].pintura_ms) / minimo(programas[3].pintura_ms),
                    mediana(programas[1].pintura_ms) / mediana(programas[3].pintura_ms),
                    minimo(programas[2].pintura_ms) / minimo(programas[4].pintura_ms),
                    mediana(programas[2].pintura_ms) / mediana(programas[4].pintura_ms));
    }
    XCloseDisplay(d);
    return 0;
}
