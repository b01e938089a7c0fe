// Child processes on Linux: fork and exec (so the child can ask for a parent-death signal
// before it runs the program), the process tree read from /proc, kill with SIGKILL.
#include "clinica_desktop/plataforma/processos.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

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
    pid_t pid = -1;
    bool terminou = false;  // its exit has been collected; the id may belong to another process now
};

namespace {

std::string erro_sistema(const std::string& contexto, int err) { return contexto + ": " + std::strerror(err); }

// Writes all of `n` bytes, retrying after signals. Used in the child between fork and exec,
// where only async-signal-safe calls are allowed.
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

}  // namespace

Processo::Processo(std::unique_ptr<Dados> dados) : d(std::move(dados)) {}

Processo::~Processo() = default;

Pid Processo::pid() const { return d->pid; }

std::unique_ptr<Processo> Processo::iniciar(const std::string& programa, const std::string& pasta) {
    // Everything the child needs is prepared before fork: after it, the child may only make
    // async-signal-safe calls.
    std::string arg0 = programa;
    char* argv[] = {arg0.data(), nullptr};
    const pid_t pai = ::getpid();

    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) throw ErroProcesso(erro_sistema("pipe", errno));

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(canal[0]);
        ::close(canal[1]);
        throw ErroProcesso(erro_sistema("fork", err));
    }
    if (pid == 0) {
        ::close(canal[0]);
#if defined(__linux__)
        // Killed with the clinic program, however it ends. The signal follows the thread that
        // forked; the bridge starts the calculator from the main thread, which lives as long
        // as the program does.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) falhar_no_filho(canal[1], errno);
        // The parent may have died before the line above ran.
        if (::getppid() != pai) ::_exit(127);
#else
        (void)pai;
#endif
        sigset_t vazio;
        sigemptyset(&vazio);
        ::sigprocmask(SIG_SETMASK, &vazio, nullptr);

        const int nulo = ::open("/dev/null", O_RDWR);
        if (nulo < 0) falhar_no_filho(canal[1], errno);
        if (::dup2(nulo, STDIN_FILENO) < 0 || ::dup2(nulo, STDOUT_FILENO) < 0 || ::dup2(nulo, STDERR_FILENO) < 0)
            falhar_no_filho(canal[1], errno);
        if (nulo > STDERR_FILENO) ::close(nulo);
        if (::chdir(pasta.c_str()) != 0) falhar_no_filho(canal[1], errno);
        // No descriptor of the clinic program (X connection, files) leaks into the child,
        // except the report channel, which closes itself on exec.
        for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
            if (fd != canal[1]) ::close(fd);
        }
        ::execve(programa.c_str(), argv, environ);
        falhar_no_filho(canal[1], errno);
    }

    ::close(canal[1]);
    int err = 0;
    ssize_t lidos = 0;
    for (;;) {
        lidos = ::read(canal[0], &err, sizeof err);
        if (lidos < 0 && errno == EINTR) continue;
        break;
    }
    ::close(canal[0]);
    if (lidos > 0) {
        coletar(pid, true);
        throw ErroProcesso(erro_sistema(programa, err));
    }
    auto dados = std::make_unique<Dados>();
    dados->pid = pid;
    return std::unique_ptr<Processo>(new Processo(std::move(dados)));
}

bool Processo::rodando() {
    if (d->terminou) return false;
    if (coletar(d->pid, false)) d->terminou = true;
    return !d->terminou;
}

void Processo::matar() {
    if (!rodando()) throw ErroProcesso(erro_sistema("kill " + std::to_string(d->pid), ESRCH));
    if (::kill(d->pid, SIGKILL) != 0) throw ErroProcesso(erro_sistema("kill " + std::to_string(d->pid), errno));
    // SIGKILL cannot be caught; the exit arrives promptly unless the process is stuck in the
    // kernel, in which case we stop waiting after two seconds rather than hang the program.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!coletar(d->pid, false)) {
        if (std::chrono::steady_clock::now() > limite) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    d->terminou = true;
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
