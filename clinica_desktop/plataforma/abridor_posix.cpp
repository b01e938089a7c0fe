#include "clinica_desktop/plataforma/abridor.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace plataforma {

namespace {

// Waits for the opener to end (on its own thread) and reports how it ended.
FimAbertura esperar_abridor(pid_t pid, const std::string& prog) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {false, prog + ": " + std::strerror(errno)};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, {}};
    if (WIFEXITED(status)) return {false, prog + " terminou com código " + std::to_string(WEXITSTATUS(status))};
    return {false, prog + " terminou de forma anormal"};
}

}  // namespace

bool abrir_com_sistema(const std::string& caminho, std::string& erro, const std::string& comando,
                       AoTerminarAbertura ao_terminar) {
#if defined(__APPLE__)
    const std::string padrao = "open";
#else
    const std::string padrao = "xdg-open";
#endif
    const std::string prog = comando.empty() ? padrao : comando;
    std::string arg0 = prog;
    std::string arg1 = caminho;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // glibc's posix_spawnp reports a program that cannot be found or run as its result, so a
    // missing opener is known here, at once.
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        erro = prog + ": " + std::strerror(rc);
        return false;
    }
    // The opener is reaped on a thread of its own, however long it lasts, so it never leaves a
    // zombie behind and its failure can still be reported.
    try {
        std::thread([pid, prog, ao_terminar = std::move(ao_terminar)] {
            const FimAbertura fim = esperar_abridor(pid, prog);
            if (ao_terminar) ao_terminar(fim);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: the opener runs on, unwatched; its zombie goes with the program.
    }
    return true;
}

}  // namespace plataforma
