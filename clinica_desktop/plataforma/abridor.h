#pragma once
// Opening a file or folder with the system's default application. Free of Qt so the
// Windows implementation builds with a plain cross compiler.
#include <string>

namespace plataforma {

// Opens `caminho` (UTF-8) with the default application, passing it as one argument and
// never through a command shell. On Linux/macOS runs `comando` (empty: xdg-open / open)
// and waits for it. Returns false and fills `erro` on failure.
bool abrir_com_sistema(const std::string& caminho, std::string& erro, const std::string& comando = {});

}  // namespace plataforma
