#include "clinica_desktop/plataforma/arquivos.h"
#include "clinica_desktop/plataforma/texto_win32.h"

#include <io.h>
#include <windows.h>

namespace plataforma {

namespace {

std::string texto_do_erro(DWORD codigo) {
    char* texto = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, codigo, 0, reinterpret_cast<char*>(&texto), 0, nullptr);
    std::string s = n && texto ? std::string(texto, n) : "erro " + std::to_string(codigo);
    if (texto) LocalFree(texto);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

bool sincronizar_descritor(int fd) { return _commit(fd) == 0; }

bool substituir_arquivo(const std::string& origem, const std::string& destino, std::string& erro) {
    if (!MoveFileExW(largo(origem).c_str(), largo(destino).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        erro = texto_do_erro(GetLastError());
        return false;
    }
    return true;
}

}  // namespace plataforma
