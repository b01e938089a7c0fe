#include "clinica_desktop/plataforma/arquivos.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {

namespace {

// Cuts at the last slash: "/a/b.txt" gives "/a", "/b.txt" gives "/" and a bare "b.txt" gives ".",
// so the result is never an empty path.
std::string pasta_de(const std::string& caminho) {
    const auto barra = caminho.find_last_of('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return caminho.substr(0, barra);
}

}  // namespace

ErroSistema erro_sistema(int codigo) {
    ErroSistema e;
    e.codigo = codigo;
    e.texto = std::strerror(codigo);
    switch (codigo) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        e.tipo = TipoErro::sem_espaco;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        e.tipo = TipoErro::sem_permissao;
        break;
    // With O_CREAT, open reports ENOENT when a folder on the path is missing.
    case ENOENT:
    case ENOTDIR:
    case ENOTCONN:
    case EIO:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case ENODEV:
    case ENXIO:
        e.tipo = TipoErro::inacessivel;
        break;
    case EEXIST:
        e.tipo = TipoErro::ja_existe;
        break;
    default:
        break;
    }
    return e;
}

bool sincronizar_descritor(int fd) { return ::fsync(fd) == 0; }

bool criar_arquivo_novo(const std::string& caminho, const char* dados, std::size_t n, bool sincronizar,
                        ErroSistema& erro) {
    // Patients' data is private: only the owner reads it, whatever the umask. O_EXCL already
    // refuses a link in the name's place; O_NOFOLLOW says so once more.
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        erro = erro_sistema(errno);
        return false;
    }
    int codigo = 0;
    for (std::size_t feito = 0; feito < n && codigo == 0;) {
        const ssize_t r = ::write(fd, dados + feito, n - feito);
        if (r > 0) {
            feito += static_cast<std::size_t>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            codigo = r < 0 ? errno : ENOSPC;  // a write that takes nothing: the disk is full
        }
    }
    if (codigo == 0 && sincronizar && ::fsync(fd) != 0) codigo = errno;
    if (::close(fd) != 0 && codigo == 0 && errno != EINTR) codigo = errno;
    if (codigo != 0) {
        ::unlink(caminho.c_str());
        erro = erro_sistema(codigo);
        return false;
    }
    return true;
}

bool eh_atalho(const std::string& caminho) {
    struct stat st {};
    return ::lstat(caminho.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool criar_pasta_privada(const std::string& caminho, ErroSistema& erro) {
    if (::mkdir(caminho.c_str(), 0700) != 0) {
        erro = erro_sistema(errno);
        return false;
    }
    return true;
}

bool substituir_arquivo(const std::string& origem, const std::string& destino, ErroSistema& erro) {
    if (std::rename(origem.c_str(), destino.c_str()) != 0) {
        const int codigo = errno;
        erro = erro_sistema(codigo);
        // A rename never fails locally with "File exists" or "busy": an SMB server refuses so
        // (and with "Permission denied") the replace of a file another client holds open.
        if (codigo == EEXIST || codigo == EBUSY || codigo == ETXTBSY || codigo == EACCES) erro.tipo = TipoErro::em_uso;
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
