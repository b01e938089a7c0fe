#include "clinica_desktop/plataforma/estado_arquivo.h"
#include "clinica_desktop/plataforma/texto_win32.h"

#include <windows.h>

namespace plataforma {

namespace {

// FILETIME counts 100 ns steps since 1601.
std::int64_t ns(const FILETIME& t) {
    const std::int64_t passos = (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // The constant is 1970 counted in these steps, so that instant gives 0; one second later is
    // 10000000 steps more and gives 1000000000 ns.
    return (passos - 116444736000000000LL) * 100;
}

// Whether a reparse point leads elsewhere (a link or a junction); other kinds (a OneDrive file
// kept in the cloud, a deduplicated file) are the file itself.
bool leva_a_outro_lugar(DWORD atributos, DWORD etiqueta) {
    return (atributos & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (etiqueta == IO_REPARSE_TAG_SYMLINK || etiqueta == IO_REPARSE_TAG_MOUNT_POINT);
}

EstadoArquivo estado_largo(const std::wstring& caminho) {
    EstadoArquivo e;
    WIN32_FILE_ATTRIBUTE_DATA dados{};
    if (!GetFileAttributesExW(caminho.c_str(), GetFileExInfoStandard, &dados)) return e;
    if (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return e;
    if (dados.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link to a file is not the patient's file.
        WIN32_FIND_DATAW achado{};
        const HANDLE busca = FindFirstFileW(caminho.c_str(), &achado);
        if (busca != INVALID_HANDLE_VALUE) FindClose(busca);
        if (busca == INVALID_HANDLE_VALUE || leva_a_outro_lugar(achado.dwFileAttributes, achado.dwReserved0)) return e;
    }
    e.existe = true;
    e.tamanho = (static_cast<std::int64_t>(dados.nFileSizeHigh) << 32) | dados.nFileSizeLow;
    e.modificado = ns(dados.ftLastWriteTime);
    e.alterado = ns(dados.ftCreationTime);
    return e;
}

// The first conversion call only measures the bytes needed, the second fills the string. Empty
// input returns early because WideCharToMultiByte fails on a length of 0.
std::string estreito(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace

EstadoArquivo estado_arquivo(const std::string& caminho) { return estado_largo(largo(caminho)); }

std::vector<std::pair<std::string, EstadoArquivo>> estados_nas_subpastas(const std::string& pasta,
                                                                         const std::string& arquivo) {
    std::vector<std::pair<std::string, EstadoArquivo>> out;
    const std::wstring raiz = largo(pasta) + L"\\";
    const std::wstring nome_arquivo = largo(arquivo);
    WIN32_FIND_DATAW achado{};
    HANDLE busca = FindFirstFileExW((raiz + L"*").c_str(), FindExInfoBasic, &achado, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
    if (busca == INVALID_HANDLE_VALUE) return out;
    do {
        const std::wstring nome = achado.cFileName;
        if (nome == L"." || nome == L".." || !(achado.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // A link or a junction is no folder of the data tree, whatever it points to.
        if (leva_a_outro_lugar(achado.dwFileAttributes, achado.dwReserved0)) continue;
        out.emplace_back(estreito(nome), estado_largo(raiz + nome + L"\\" + nome_arquivo));
    } while (FindNextFileW(busca, &achado));
    FindClose(busca);
    return out;
}

}  // namespace plataforma
