#include "clinica_desktop/plataforma/abridor.h"
#include "clinica_desktop/plataforma/texto_win32.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>

namespace plataforma {

namespace {

// The shell's "open" action. It returns once the application is started, but a handler that
// talks to an application over DDE can keep it for seconds, so it runs on a thread of its own.
FimAbertura abrir_pelo_shell(const std::wstring& caminho) {
    // The shell's handlers expect COM on the calling thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", caminho.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) CoUninitialize();
    if (r > 32) return {true, {}};
    if (r == SE_ERR_NOASSOC || r == SE_ERR_ASSOCINCOMPLETE)
        return {false, "nenhum aplicativo associado a este tipo de arquivo"};
    return {false, "ShellExecute falhou com código " + std::to_string(static_cast<long long>(r))};
}

struct Tarefa {
    std::wstring caminho;
    AoTerminarAbertura ao_terminar;
};

DWORD WINAPI executar(LPVOID p) {
    const std::unique_ptr<Tarefa> tarefa(static_cast<Tarefa*>(p));
    const FimAbertura fim = abrir_pelo_shell(tarefa->caminho);
    if (tarefa->ao_terminar) tarefa->ao_terminar(fim);
    return 0;
}

}  // namespace

bool abrir_com_sistema(const std::string& caminho, std::string& erro, const std::string&, AoTerminarAbertura ao_terminar) {
    auto tarefa = std::make_unique<Tarefa>(Tarefa{largo(caminho), std::move(ao_terminar)});
    // A Win32 thread: the cross compiler's thread model may lack std::thread.
    HANDLE h = CreateThread(nullptr, 0, executar, tarefa.get(), 0, nullptr);
    if (!h) {
        erro = "não foi possível iniciar o abridor do sistema: " + texto_erro_windows(GetLastError());
        return false;
    }
    tarefa.release();  // the thread owns it now
    CloseHandle(h);
    return true;
}

}  // namespace plataforma
