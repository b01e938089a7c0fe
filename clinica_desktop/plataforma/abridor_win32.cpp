#include "clinica_desktop/plataforma/abridor.h"
#include "clinica_desktop/plataforma/texto_win32.h"

#include <windows.h>
#include <shellapi.h>

namespace plataforma {

bool abrir_com_sistema(const std::string& caminho, std::string& erro, const std::string&) {
    const std::wstring w = largo(caminho);
    const auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (r > 32) return true;
    erro = "ShellExecute falhou com código " + std::to_string(static_cast<long long>(r));
    return false;
}

}  // namespace plataforma
