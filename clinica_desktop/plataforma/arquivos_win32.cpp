#include "clinica_desktop/plataforma/arquivos.h"
#include "clinica_desktop/plataforma/texto_win32.h"

#include <algorithm>
#include <io.h>
#include <windows.h>

namespace plataforma {

ErroSistema erro_sistema(int codigo) {
    ErroSistema e;
    e.codigo = codigo;
    e.texto = texto_erro_windows(static_cast<DWORD>(codigo));
    switch (static_cast<DWORD>(codigo)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        e.tipo = TipoErro::sem_espaco;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
        e.tipo = TipoErro::sem_permissao;
        break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_SEM_TIMEOUT:
    case ERROR_NOT_READY:
    case ERROR_CONNECTION_ABORTED:
    case ERROR_NO_NET_OR_BAD_PATH:
        e.tipo = TipoErro::inacessivel;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        e.tipo = TipoErro::ja_existe;
        break;
    default:
        break;
    }
    return e;
}

bool sincronizar_descritor(int fd) { return _commit(fd) == 0; }

bool criar_arquivo_novo(const std::string& caminho, const char* dados, std::size_t n, bool sincronizar,
                        ErroSistema& erro) {
    const std::wstring nome = largo(caminho);
    // Shared for reading and deleting: a waiter may read a lock while it is written. A link of
    // that name is taken as the name being taken, never followed to create its target.
    HANDLE h = CreateFileW(nome.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        erro = erro_sistema(static_cast<int>(GetLastError()));
        return false;
    }
    DWORD codigo = 0;
    for (std::size_t feito = 0; feito < n && codigo == 0;) {
        const DWORD pedir = static_cast<DWORD>(std::min<std::size_t>(n - feito, 1u << 30));
        DWORD escritos = 0;
        if (!WriteFile(h, dados + feito, pedir, &escritos, nullptr))
            codigo = GetLastError();
        else if (escritos == 0)
            codigo = ERROR_DISK_FULL;
        feito += escritos;
    }
    if (codigo == 0 && sincronizar && !FlushFileBuffers(h)) codigo = GetLastError();
    if (!CloseHandle(h) && codigo == 0) codigo = GetLastError();
    if (codigo != 0) {
        DeleteFileW(nome.c_str());
        erro = erro_sistema(static_cast<int>(codigo));
        return false;
    }
    return true;
}

bool eh_atalho(const std::string& caminho) {
    const std::wstring nome = largo(caminho);
    const DWORD atributos = GetFileAttributesW(nome.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES || !(atributos & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    // Only links and junctions lead elsewhere; other reparse points (a OneDrive file kept in
    // the cloud, a deduplicated file) are the file itself.
    WIN32_FIND_DATAW achado{};
    const HANDLE busca = FindFirstFileW(nome.c_str(), &achado);
    if (busca == INVALID_HANDLE_VALUE) return true;
    FindClose(busca);
    return achado.dwReserved0 == IO_REPARSE_TAG_SYMLINK || achado.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

bool criar_pasta_privada(const std::string& caminho, ErroSistema& erro) {
    if (!CreateDirectoryW(largo(caminho).c_str(), nullptr)) {
        erro = erro_sistema(static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

bool substituir_arquivo(const std::string& origem, const std::string& destino, ErroSistema& erro) {
    if (MoveFileExW(largo(origem).c_str(), largo(destino).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Another program holding the old file open without sharing it for deletion (an antivirus
    // scanning the new version, a backup tool, a viewer) makes the move fail for a moment; the
    // caller tries again before giving up with a message that says what to do.
    const DWORD codigo = GetLastError();
    erro = erro_sistema(static_cast<int>(codigo));
    const bool em_uso = codigo == ERROR_SHARING_VIOLATION || codigo == ERROR_LOCK_VIOLATION || codigo == ERROR_ACCESS_DENIED;
    if (em_uso) {
        // Windows reports a file held open as a refused access too.
        erro.texto = (codigo == ERROR_ACCESS_DENIED ? "sem permissão, ou o arquivo está aberto em outro programa"
                                                    : "o arquivo está aberto em outro programa") +
                     std::string("; feche-o e tente de novo (") + erro.texto + ")";
        erro.tipo = TipoErro::em_uso;
    }
    return false;
}

// Flushing a whole volume needs administrator rights on Windows: each file is synced instead.
bool sincronizar_sistema_de_arquivos(const std::string&) { return false; }

}  // namespace plataforma
