#include "clinica_desktop/plataforma/abridor.h"

#include <windows.h>
#include <shellapi.h>

namespace plataforma {

namespace {
std::wstring largo(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}
}  // namespace

bool abrir_com_sistema(const std::string& caminho, std::string& erro, const std::string&) {
    const std::wstring w = largo(caminho);
    const auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (r > 32) return true;
    erro = "ShellExecute falhou com código " + std::to_string(static_cast<long long>(r));
    return false;
}

}  // namespace plataforma
