#include "clinica_desktop/plataforma/arquivos.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace plataforma {

namespace {

std::string pasta_de(const std::string& caminho) {
    const auto barra = caminho.find_last_of('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return caminho.substr(0, barra);
}

}  // namespace

bool sincronizar_descritor(int fd) { return ::fsync(fd) == 0; }

bool substituir_arquivo(const std::string& origem, const std::string& destino, std::string& erro) {
    if (std::rename(origem.c_str(), destino.c_str()) != 0) {
        erro = std::strerror(errno);
        return false;
    }
    // The rename lives in the folder's own entry list: sync it too. A failure here leaves the
    // new file in place (only its survival of a power cut is less certain), so it is not an error.
    const int pasta = ::open(pasta_de(destino).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta >= 0) {
        ::fsync(pasta);
        ::close(pasta);
    }
    return true;
}

bool sincronizar_sistema_de_arquivos(const std::string& pasta) {
#ifdef __linux__
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
#else
    (void)pasta;
    ::sync();
    return true;
#endif
}

}  // namespace plataforma
