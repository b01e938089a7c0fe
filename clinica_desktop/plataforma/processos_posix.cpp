// Child processes on Linux. The program is not started directly: a small guard process is
// forked first, and the guard starts the program. The guard holds the read end of a pipe whose
// only write end stays in this program, so however this program ends (a crash, kill -9) the
// pipe reads its end, and the guard then kills every process the program started, at every
// depth, before it exits itself. It can: the program runs in a process group of its own, and
// the guard is a subreaper, so whatever leaves that group and loses its parent still comes back
// to the guard. A parent-death signal ties the program to the guard, should the guard itself be
// killed. The process tree is read from /proc; kills are SIGKILL.
#include "clinica_desktop/plataforma/processos.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace plataforma {

struct Processo::Dados {
    pid_t guarda = -1;  // the guard: this program's own child
    pid_t pid = -1;     // the program, the guard's child
    int vida = -1;      // write end of the guard's pipe; closing it ends the whole tree
    int relato = -1;    // read end of the guard's report; it reads its end once the program has ended
    bool terminou = false;     // the program has ended
    bool guarda_colhida = false;  // the guard's exit has been collected
};

namespace {

std::string erro_sistema(const std::string& contexto, int err) { return contexto + ": " + std::strerror(err); }

// What the guard reports once the program has started, or could not.
struct RelatoInicio {
    int erro = 0;    // errno of the failed start; 0 when the program runs
    pid_t pid = -1;  // the program's id
};

// Writes all of `n` bytes, retrying after signals. Used between fork and exec, where only
// async-signal-safe calls are allowed (this holds for everything the guard does).
void escrever_tudo(int fd, const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t r = ::write(fd, c, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return;
        c += r;
        n -= static_cast<size_t>(r);
    }
}

// Reads up to `n` bytes until the end of the pipe; returns how many were read.
size_t ler_tudo(int fd, void* p, size_t n) {
    char* c = static_cast<char*>(p);
    size_t lidos = 0;
    while (lidos < n) {
        const ssize_t r = ::read(fd, c + lidos, n - lidos);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        lidos += static_cast<size_t>(r);
    }
    return lidos;
}

[[noreturn]] void falhar_no_filho(int fd, int err) {
    escrever_tudo(fd, &err, sizeof err);
    ::_exit(127);
}

// Collects the exit of `pid` if it has ended; true when it has (or is not our child).
bool coletar(pid_t pid, bool esperar) {
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, esperar ? 0 : WNOHANG);
        if (r == pid) return true;
        if (r == 0) return false;
        if (errno == EINTR) continue;
        return true;  // ECHILD: already collected or not ours
    }
}

// Collects `pid`, waiting at most `limite`; true when it was collected.
bool coletar_ate(pid_t pid, std::chrono::milliseconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (!coletar(pid, false)) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void fechar(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Closes the descriptors from `de` to `ate`, both included (never beyond `limite`).
void fechar_faixa(int de, int ate, int limite) {
    if (de > ate) return;
#if defined(SYS_close_range)
    if (::syscall(SYS_close_range, static_cast<unsigned>(de), static_cast<unsigned>(ate), 0u) == 0) return;
#endif
    for (int fd = de; fd <= ate && fd < limite; ++fd) ::close(fd);
}

// Set by the guard's handler of the signals that ask it to end (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT); SIGCHLD has a handler that does nothing, so that it wakes the guard's wait.
volatile sig_atomic_t g_guarda_fim_pedido = 0;

void guarda_ao_pedido_de_fim(int) { g_guarda_fim_pedido = 1; }
void guarda_ao_filho(int) {}

constexpr int kSinaisDeFim[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Kills every process listed as a child of the guard. False when the kernel gives no such list.
bool guarda_matar_filhos() {
#if defined(__linux__)
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[1024];
    long long atual = 0;
    bool em_numero = false;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] >= '0' && buf[i] <= '9') {
                atual = atual * 10 + (buf[i] - '0');
                em_numero = true;
            } else {
                if (em_numero && atual > 0) ::kill(static_cast<pid_t>(atual), SIGKILL);
                atual = 0;
                em_numero = false;
            }
        }
    }
    if (em_numero && atual > 0) ::kill(static_cast<pid_t>(atual), SIGKILL);
    ::close(fd);
    return true;
#else
    return false;
#endif
}

// The guard's whole life, in the forked child. `relato` carries the start's result and then,
// by its closing, the program's end; `vida` reads its end when the clinic program lets go of
// the process (a kill, the object destroyed) or has died.
[[noreturn]] void guardar(const char* programa, char* const argv[], const char* pasta, int relato, int vida,
                          int limite_fd) {
    // Nothing of the clinic program stays open here but the two pipes: neither its X
    // connection nor another guard's pipe (which would keep that guard from seeing its end).
    const int menor = std::min(relato, vida), maior = std::max(relato, vida);
    fechar_faixa(STDERR_FILENO + 1, menor - 1, limite_fd);
    fechar_faixa(menor + 1, maior - 1, limite_fd);
    fechar_faixa(maior + 1, limite_fd, limite_fd);
    struct sigaction acao {};
    sigemptyset(&acao.sa_mask);
    acao.sa_handler = guarda_ao_pedido_de_fim;
    for (int s : kSinaisDeFim) ::sigaction(s, &acao, nullptr);
    acao.sa_handler = guarda_ao_filho;
    acao.sa_flags = SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &acao, nullptr);
    acao.sa_handler = SIG_IGN;
    acao.sa_flags = 0;
    ::sigaction(SIGPIPE, &acao, nullptr);
    // Those signals arrive only while the guard waits (ppoll below), so none is missed
    // between a look and the wait.
    sigset_t bloqueados, na_espera;
    sigemptyset(&bloqueados);
    sigaddset(&bloqueados, SIGCHLD);
    for (int s : kSinaisDeFim) sigaddset(&bloqueados, s);
    ::sigprocmask(SIG_SETMASK, &bloqueados, nullptr);
    sigemptyset(&na_espera);
#if defined(__linux__)
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif

    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) {
        const RelatoInicio r{errno, -1};
        escrever_tudo(relato, &r, sizeof r);
        ::_exit(127);
    }
    const pid_t guarda = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const RelatoInicio r{errno, -1};
        escrever_tudo(relato, &r, sizeof r);
        ::_exit(127);
    }
    if (pid == 0) {
        ::close(canal[0]);
        ::close(relato);
        ::close(vida);
#if defined(__linux__)
        // Killed with the guard, should the guard be killed outright.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) falhar_no_filho(canal[1], errno);
        if (::getppid() != guarda) ::_exit(127);
#endif
        ::setpgid(0, 0);
        acao.sa_handler = SIG_DFL;
        for (int s : kSinaisDeFim) ::sigaction(s, &acao, nullptr);
        ::sigaction(SIGCHLD, &acao, nullptr);
        ::sigaction(SIGPIPE, &acao, nullptr);
        ::sigprocmask(SIG_SETMASK, &na_espera, nullptr);

        const int nulo = ::open("/dev/null", O_RDWR);
        if (nulo < 0) falhar_no_filho(canal[1], errno);
        if (::dup2(nulo, STDIN_FILENO) < 0 || ::dup2(nulo, STDOUT_FILENO) < 0 || ::dup2(nulo, STDERR_FILENO) < 0)
            falhar_no_filho(canal[1], errno);
        if (nulo > STDERR_FILENO) ::close(nulo);
        if (::chdir(pasta) != 0) falhar_no_filho(canal[1], errno);
        ::execve(programa, argv, environ);
        falhar_no_filho(canal[1], errno);
    }
    // Also set from here: whichever of the two runs first, the group exists before the
    // program can start anything.
    ::setpgid(pid, pid);
    ::close(canal[1]);
    int err = 0;
    if (ler_tudo(canal[0], &err, sizeof err) == sizeof err) {
        ::waitpid(pid, nullptr, 0);
        const RelatoInicio r{err, pid};
        escrever_tudo(relato, &r, sizeof r);
        ::_exit(127);
    }
    ::close(canal[0]);
    const RelatoInicio r{0, pid};
    escrever_tudo(relato, &r, sizeof r);

    bool rodando = true;
    for (;;) {
        // Every child that has ended is collected; the program's end is reported first (its
        // id cannot be taken by another process before it is collected). Once the program and
        // everything it started have ended, there is nothing left to guard.
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
                if (errno == EINTR) continue;
                if (!rodando) ::_exit(0);
                break;
            }
            if (info.si_pid == 0) break;
            if (info.si_pid == pid && rodando) {
                rodando = false;
                ::close(relato);
            }
            ::waitpid(info.si_pid, nullptr, 0);
        }
        if (g_guarda_fim_pedido) break;
        pollfd espera{vida, POLLIN, 0};
        const int n = ::ppoll(&espera, 1, nullptr, &na_espera);
        if (n > 0) {
            char c = 0;
            const ssize_t lido = ::read(vida, &c, 1);
            if (lido == 0 || (lido < 0 && errno != EINTR && errno != EAGAIN)) break;
        }
    }

    // The end: the program's group at once, then whatever is still a child of the guard
    // (what left the group, and the orphans of the processes just killed, which come back to
    // the guard as they lose their parents), until no child is left.
    ::kill(-pid, SIGKILL);
    if (rodando) ::kill(pid, SIGKILL);
    if (!guarda_matar_filhos()) {
        // Without the list of children, only the program's group is known: its members are
        // collected as they go, and anything else is left to the system.
        while (::waitpid(-pid, nullptr, 0) > 0 || errno == EINTR) {
        }
        ::_exit(0);
    }
    for (;;) {
        const pid_t r = ::waitpid(-1, nullptr, 0);
        if (r < 0 && errno != EINTR) break;
        guarda_matar_filhos();
    }
    ::_exit(0);
}

}  // namespace

Processo::Processo(std::unique_ptr<Dados> dados) : d(std::move(dados)) {}

Processo::~Processo() {
    // Letting go of the process ends it with its whole tree, as on Windows.
    fechar(d->vida);
    fechar(d->relato);
    if (!d->guarda_colhida && !coletar_ate(d->guarda, std::chrono::seconds(2))) {
        ::kill(-d->pid, SIGKILL);
        ::kill(d->guarda, SIGKILL);
        coletar_ate(d->guarda, std::chrono::seconds(1));
    }
}

Pid Processo::pid() const { return d->pid; }

std::unique_ptr<Processo> Processo::iniciar(const std::string& programa, const std::string& pasta) {
    // Everything the guard and the program need is prepared before fork: after it, the child
    // may only make async-signal-safe calls.
    std::string arg0 = programa;
    char* argv[] = {arg0.data(), nullptr};
    const long max_fd = ::sysconf(_SC_OPEN_MAX);
    const int limite_fd = static_cast<int>(std::clamp<long>(max_fd, 1024, 65536));

    int relato[2];
    if (::pipe2(relato, O_CLOEXEC) != 0) throw ErroProcesso(erro_sistema("pipe", errno));
    int vida[2];
    if (::pipe2(vida, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(relato[0]);
        ::close(relato[1]);
        throw ErroProcesso(erro_sistema("pipe", err));
    }

    const pid_t guarda = ::fork();
    if (guarda < 0) {
        const int err = errno;
        for (int fd : {relato[0], relato[1], vida[0], vida[1]}) ::close(fd);
        throw ErroProcesso(erro_sistema("fork", err));
    }
    if (guarda == 0) {
        ::close(relato[0]);
        ::close(vida[1]);
        guardar(programa.c_str(), argv, pasta.c_str(), relato[1], vida[0], limite_fd);
    }

    ::close(relato[1]);
    ::close(vida[0]);
    auto dados = std::make_unique<Dados>();
    dados->guarda = guarda;
    dados->vida = vida[1];
    dados->relato = relato[0];
    RelatoInicio r;
    const bool relatou = ler_tudo(relato[0], &r, sizeof r) == sizeof r;
    if (!relatou || r.erro != 0) {
        // The program did not start, or the guard died before it could say.
        fechar(dados->vida);
        fechar(dados->relato);
        coletar(guarda, true);
        throw ErroProcesso(relatou ? erro_sistema(programa, r.erro) : erro_sistema("fork", ECHILD));
    }
    dados->pid = r.pid;
    return std::unique_ptr<Processo>(new Processo(std::move(dados)));
}

bool Processo::rodando() {
    if (d->terminou) return false;
    // The guard closes the report when the program has ended (or dies itself).
    pollfd p{d->relato, POLLIN, 0};
    int n = 0;
    do {
        n = ::poll(&p, 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0 || !processo_existe(d->pid)) {
        d->terminou = true;
        fechar(d->relato);
        return false;
    }
    return true;
}

void Processo::matar() {
    if (!rodando()) throw ErroProcesso(erro_sistema("kill " + std::to_string(d->pid), ESRCH));
    // The guard kills the tree the moment its pipe closes. A guard stuck in the kernel is not
    // waited for long: then the group is killed from here and the program goes on.
    fechar(d->vida);
    if (!coletar_ate(d->guarda, std::chrono::seconds(2))) {
        ::kill(-d->pid, SIGKILL);
        ::kill(d->guarda, SIGKILL);
        return;
    }
    d->guarda_colhida = true;
    d->terminou = true;
    fechar(d->relato);
}

std::vector<Pid> descendentes(Pid raiz) {
    std::vector<Pid> saida;
#if defined(__linux__)
    // Parent of every process, from the fourth field of /proc/<pid>/stat. The second field
    // (the command name) may hold spaces and parentheses: the fields after it start behind
    // the last ')'.
    std::multimap<Pid, Pid> filhos;
    DIR* dir = ::opendir("/proc");
    if (!dir) return saida;
    while (dirent* e = ::readdir(dir)) {
        char* fim = nullptr;
        const long long pid = std::strtoll(e->d_name, &fim, 10);
        if (!fim || *fim != '\0' || pid <= 0) continue;
        std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
        std::string linha;
        if (!std::getline(f, linha)) continue;
        const auto fecha = linha.rfind(')');
        if (fecha == std::string::npos) continue;
        std::istringstream resto(linha.substr(fecha + 1));
        std::string estado;
        long long ppid = 0;
        if (resto >> estado >> ppid) filhos.emplace(ppid, pid);
    }
    ::closedir(dir);
    std::vector<Pid> fila{raiz};
    for (size_t i = 0; i < fila.size(); ++i) {
        auto [ini, fim] = filhos.equal_range(fila[i]);
        for (auto it = ini; it != fim; ++it) {
            fila.push_back(it->second);
            saida.push_back(it->second);
        }
    }
#else
    (void)raiz;
#endif
    return saida;
}

void matar_processo(Pid pid) {
    if (pid <= 0) throw ErroProcesso(erro_sistema("kill " + std::to_string(pid), ESRCH));
    if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0)
        throw ErroProcesso(erro_sistema("kill " + std::to_string(pid), errno));
}

bool processo_existe(Pid pid) {
    if (pid <= 0) return false;
#if defined(__linux__)
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    if (!std::getline(f, linha)) return false;
    const auto fecha = linha.rfind(')');
    if (fecha == std::string::npos || fecha + 2 >= linha.size()) return false;
    const char estado = linha[fecha + 2];
    return estado != 'Z' && estado != 'X';
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

}  // namespace plataforma
