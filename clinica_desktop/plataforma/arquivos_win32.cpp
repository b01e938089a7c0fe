#include "clinica_desktop/plataforma/arquivos.h"
#include "clinica_desktop/plataforma/texto_win32.h"

#include <io.h>
#include <windows.h>

namespace plataforma {

bool sincronizar_descritor(int fd) { return _commit(fd) == 0; }

bool substituir_arquivo(const std::string& origem, const std::string& destino, std::string& erro) {
    if (!MoveFileExW(largo(origem).c_str(), largo(destino).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        erro = texto_erro_windows(GetLastError());
        return false;
    }
    return true;
}

// Flushing a whole volume needs administrator rights on Windows: each file is synced instead.
bool sincronizar_sistema_de_arquivos(const std::string&) { return false; }

}  // namespace plataforma
