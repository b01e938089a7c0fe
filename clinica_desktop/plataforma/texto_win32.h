#pragma once
// UTF-8 text as the wide text the Windows API takes. Only for the *_win32.cpp files.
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

}  // namespace plataforma
