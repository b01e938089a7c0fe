#include "clinica_desktop/plataforma/estado_arquivo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {

namespace {

std::int64_t ns(const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

EstadoArquivo de_stat(const struct stat& st) {
    EstadoArquivo e;
    if (!S_ISREG(st.st_mode)) return e;
    e.existe = true;
    e.tamanho = static_cast<std::int64_t>(st.st_size);
#ifdef __APPLE__
    e.modificado = ns(st.st_mtimespec);
    e.alterado = ns(st.st_ctimespec);
#else
    e.modificado = ns(st.st_mtim);
    e.alterado = ns(st.st_ctim);
#endif
    return e;
}

}  // namespace

EstadoArquivo estado_arquivo(const std::string& caminho) {
    struct stat st {};
    if (::lstat(caminho.c_str(), &st) != 0) return {};
    return de_stat(st);
}

std::vector<std::pair<std::string, EstadoArquivo>> estados_nas_subpastas(const std::string& pasta,
                                                                         const std::string& arquivo) {
    std::vector<std::pair<std::string, EstadoArquivo>> out;
    DIR* dir = ::opendir(pasta.c_str());
    if (!dir) return out;
    const int fd = ::dirfd(dir);
    while (const struct dirent* d = ::readdir(dir)) {
        const std::string nome = d->d_name;
        if (nome == "." || nome == "..") continue;
        // The entry's type from the listing when the file system gives it, else asked. A link
        // is no folder of the data tree, whatever it points to, and is left out.
        bool eh_pasta = d->d_type == DT_DIR;
        if (d->d_type == DT_UNKNOWN) {
            struct stat st {};
            eh_pasta = ::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (!eh_pasta) continue;
        // Nor is a file that is a link (de_stat takes only regular files).
        struct stat st {};
        const std::string rel = nome + "/" + arquivo;
        out.emplace_back(nome, ::fstatat(fd, rel.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? de_stat(st) : EstadoArquivo{});
    }
    ::closedir(dir);
    return out;
}

}  // namespace plataforma
