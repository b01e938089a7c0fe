#pragma once
// Opening a file or folder with the system's default application. Free of Qt so the
// Windows implementation builds with a plain cross compiler.
#include <functional>
#include <string>

namespace plataforma {

// How the opener ended: `ok` when it opened the path; otherwise `erro` says why (on Linux an
// opener that finds no application for the file ends with a failure too).
struct FimAbertura {
    bool ok = false;
    std::string erro;
};
using AoTerminarAbertura = std::function<void(const FimAbertura&)>;

// Opens `caminho` (UTF-8) with the default application, passing it as one argument and never
// through a command shell. On Linux/macOS runs `comando` (empty: xdg-open / open).
//
// Never waits for the opener: on a desktop it does not recognise, xdg-open runs the viewer
// itself and ends only when the viewer is closed. Returns false and fills `erro` when the
// opener cannot be started at all. Otherwise `ao_terminar` (when given) is called once, on
// another thread, when the opener has ended; it may never be called if the program ends first.
bool abrir_com_sistema(const std::string& caminho, std::string& erro, const std::string& comando = {},
                       AoTerminarAbertura ao_terminar = {});

}  // namespace plataforma
