// A stand-in for the calculator in the Windows bridge tests: a bare Win32 program whose
// behaviour comes from the file "comportamento.txt" in its working directory (it takes no
// arguments, like the real one). Words in the file:
//   janela        show one window at once (the default)
//   nunca         never show a window; just wait
//   sair          exit at once
//   netos         first start a child which starts a grandchild; both wait forever
//   some <ms>     destroy the window this long after showing it, and keep running
// Every process of the tree leaves a file "processo_<pid>" in the working directory, so the
// test knows the whole tree without asking the code it checks.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

void marcar_processo() {
    std::ofstream(std::string("processo_") + std::to_string(GetCurrentProcessId())) << "vivo\n";
}

// Starts this same program with one argument, inheriting the working directory.
void iniciar_copia(const wchar_t* papel) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd = std::wstring(L"\"") + exe + L"\" " + papel;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

LRESULT CALLBACK janela_proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_TIMER) {
        KillTimer(h, 1);
        DestroyWindow(h);
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR args, int) {
    const std::wstring papel = args ? args : L"";
    marcar_processo();
    if (papel == L"filho") iniciar_copia(L"neto");
    if (papel == L"filho" || papel == L"neto") {
        for (;;) Sleep(INFINITE);
    }

    std::ifstream f("comportamento.txt");
    std::string palavra;
    bool nunca = false;
    int some = -1;
    while (f >> palavra) {
        if (palavra == "nunca") nunca = true;
        if (palavra == "sair") return 0;
        if (palavra == "netos") iniciar_copia(L"filho");
        if (palavra == "some") f >> some;
    }
    if (nunca) {
        for (;;) Sleep(INFINITE);
    }

    WNDCLASSW classe{};
    classe.lpfnWndProc = janela_proc;
    classe.hInstance = inst;
    classe.lpszClassName = L"QuelvaraTeste";
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&classe);
    HWND h = CreateWindowW(L"QuelvaraTeste", L"Quelvara (teste)", WS_OVERLAPPEDWINDOW, 10, 20, 400, 300, nullptr,
                           nullptr, inst, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    if (some >= 0) SetTimer(h, 1, static_cast<UINT>(some), nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    // The window is gone (destroyed by "some"): keep running, as a calculator whose window
    // vanished would.
    for (;;) Sleep(INFINITE);
}
