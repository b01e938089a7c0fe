#include "clinica_desktop/plataforma/abridor.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace plataforma {

bool abrir_com_sistema(const std::string& caminho, std::string& erro, const std::string& comando) {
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
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        erro = prog + ": " + std::strerror(rc);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            erro = prog + ": " + std::strerror(errno);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status))
        erro = prog + " terminou com código " + std::to_string(WEXITSTATUS(status));
    else
        erro = prog + " terminou de forma anormal";
    return false;
}

}  // namespace plataforma
