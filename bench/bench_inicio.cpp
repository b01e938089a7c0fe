// Start-up of both programs next to a bare Qt Widgets window (janela_simples), on the X
// display in DISPLAY (run under xvfb-run). For each program: the time from launch until its
// first top-level window is mapped, and its resident memory 3 s after launch (VmRSS of
// /proc). Two more rows show the least the way the programs are made asks for: each program's
// first screen built from its own layouts and stylesheet alone (janela_layouts). All five are
// started in turn, repetition after repetition, so a busy moment of the machine weighs on all
// of them alike; the ratios are what to read.
//
//   bench_inicio [repetitions]

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    const char* nome;
    std::string executavel;
    std::string argumento;  // one argument, or none when empty
    std::string pasta;      // working directory
    std::vector<double> inicio_ms;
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

// Starts the program, waits for a top-level window to be mapped, then 3 s from launch.
bool medir(Display* d, Programa& p) {
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);  // drop what earlier runs left
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(p.executavel.c_str()),
                    p.argumento.empty() ? nullptr : const_cast<char*>(p.argumento.c_str()), nullptr};
    const std::string antes = std::getenv("PWD") ? std::getenv("PWD") : "";
    if (chdir(p.pasta.c_str()) != 0) return false;
    const auto t0 = Relogio::now();
    // The programs' log lines go to the null device, as when the clinic program starts the
    // calculator.
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    const int erro = posix_spawn(&pid, p.executavel.c_str(), &acoes, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (!antes.empty() && chdir(antes.c_str()) != 0) return false;
    if (erro != 0) {
        std::fprintf(stderr, "não foi possível iniciar %s\n", p.executavel.c_str());
        return false;
    }
    bool mapeada = false;
    while (!mapeada && Relogio::now() - t0 < std::chrono::seconds(20)) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect) mapeada = true;
        }
        if (!mapeada) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double ms = std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
    std::this_thread::sleep_until(t0 + std::chrono::seconds(3));
    const double mb = rss_mb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!mapeada) {
        std::fprintf(stderr, "%s não mostrou janela\n", p.nome);
        return false;
    }
    p.inicio_ms.push_back(ms);
    p.rss_mb.push_back(mb);
    return true;
}

double minimo(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int repeticoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "sem tela X: rode sob xvfb-run\n");
        return 1;
    }
    const std::string dist = BENCH_DIST;
    const std::string calculadora = dist + "/bin/odonto_orcamento";
    // The last two: each program's first screen built from its layouts and stylesheet alone
    // (janela_layouts), the least the way the programs are made asks for.
    std::vector<Programa> programas = {
        {"bare Qt window", BENCH_JANELA_SIMPLES, "", dist, {}, {}},
        {"clinica_desktop", dist + "/clinica_desktop", "", dist, {}, {}},
        {"Quelvara", calculadora + "/Quelvara", "", calculadora, {}, {}},
        {"clinic layouts", BENCH_JANELA_LAYOUTS, "clinica", dist, {}, {}},
        {"Quelvara layouts", BENCH_JANELA_LAYOUTS, "quelvara", calculadora, {}, {}},
    };
    for (auto& p : programas) medir(d, p);  // warm the file cache; not counted
    for (auto& p : programas) {
        p.inicio_ms.clear();
        p.rss_mb.clear();
    }
    for (int r = 0; r < repeticoes; ++r) {
        for (auto& p : programas) medir(d, p);
    }
    for (const auto& p : programas) {
        if (p.inicio_ms.empty()) return 1;
    }
    const Programa& ancora = programas[0];
    std::printf("%d repetitions, interleaved\n\n", repeticoes);
    std::printf("%-18s %22s %22s %16s %16s\n", "", "to first window, ms", "", "RSS at 3 s, MB", "");
    std::printf("%-18s %10s %11s %10s %11s %7s %8s\n", "program", "min", "median", "x min", "x median", "median",
                "x");
    for (const auto& p : programas) {
        std::printf("%-18s %10.1f %11.1f %10.2f %11.2f %7.1f %8.2f\n", p.nome, minimo(p.inicio_ms),
                    mediana(p.inicio_ms), minimo(p.inicio_ms) / minimo(ancora.inicio_ms),
                    mediana(p.inicio_ms) / mediana(ancora.inicio_ms), mediana(p.rss_mb),
                    mediana(p.rss_mb) / mediana(ancora.rss_mb));
    }
    std::printf("\neach program next to its layouts alone: clinica_desktop min x%.2f, median x%.2f; "
                "Quelvara min x%.2f, median x%.2f\n",
                minimo(programas[1].inicio_ms) / minimo(programas[3].inicio_ms),
                mediana(programas[1].inicio_ms) / mediana(programas[3].inicio_ms),
                minimo(programas[2].inicio_ms) / minimo(programas[4].inicio_ms),
                mediana(programas[2].inicio_ms) / mediana(programas[4].inicio_ms));
    XCloseDisplay(d);
    return 0;
}
