#pragma once
// Text helpers of the Windows implementations (only for the *_win32.cpp files): UTF-8 as the
// wide text the Windows API takes and back, and the system's message for an error code.
#include <string>
#include <windows.h>

namespace plataforma {

inline std::wstring largo(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// Wide text back to UTF-8.
inline std::string estreito_utf8(const wchar_t* w, int n) {
    if (n <= 0) return {};
    const int m = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, n, s.data(), m, nullptr, nullptr);
    return s;
}

// The system's message for `codigo` (GetLastError) in UTF-8, as every error text of the
// platform layer is, without its line break; "erro N" when the system has none.
inline std::string texto_erro_windows(DWORD codigo) {
    wchar_t* texto = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, codigo, 0, reinterpret_cast<LPWSTR>(&texto), 0, nullptr);
    std::string s = n && texto ? estreito_utf8(texto, static_cast<int>(n)) : "erro " + std::to_string(codigo);
    if (texto) LocalFree(texto);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace plataforma
