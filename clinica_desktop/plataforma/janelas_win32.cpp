// Windows of other processes through the Win32 window manager.
#include "clinica_desktop/plataforma/janelas.h"

#include <windows.h>

#include <string>

namespace plataforma {

// Empty because the Win32 calls need no connection or other state kept between them.
struct Janelas::Dados {};

namespace {

HWND hwnd_de(JanelaId j) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(j)); }

// Call it straight after the failed call: another system call in between could replace the code
// GetLastError returns.
[[noreturn]] void falhar(const char* chamada) {
    throw ErroJanela(std::string(chamada) + " falhou (erro " + std::to_string(GetLastError()) + ")");
}

// ShowWindow's result tells whether the window was visible before, not whether the call worked, so
// restaurar needs this check to notice a closed window.
void exigir_janela(HWND h) {
    if (!IsWindow(h)) throw ErroJanela("A janela não existe mais");
}

struct Busca {
    DWORD pid;
    HWND achada;
};

BOOL CALLBACK visitar(HWND h, LPARAM p) {
    auto* busca = reinterpret_cast<Busca*>(p);
    DWORD dono = 0;
    GetWindowThreadProcessId(h, &dono);
    if (dono == busca->pid && IsWindowVisible(h)) {
        // Returning FALSE ends the enumeration, which keeps the first match instead of a later
        // one.
        busca->achada = h;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

Janelas::Janelas() : d(std::make_unique<Dados>()) {}
Janelas::~Janelas() = default;

bool Janelas::disponivel() const { return true; }

JanelaId Janelas::janela_visivel_do_processo(std::int64_t pid) {
    Busca busca{static_cast<DWORD>(pid), nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so its result cannot tell a match
    // from a failure; `achada` stays null when nothing matched.
    EnumWindows(visitar, reinterpret_cast<LPARAM>(&busca));
    return static_cast<JanelaId>(reinterpret_cast<std::uintptr_t>(busca.achada));
}

void Janelas::restaurar(JanelaId janela) {
    HWND h = hwnd_de(janela);
    exigir_janela(h);
    ShowWindow(h, SW_RESTORE);
}

Retangulo Janelas::retangulo(JanelaId janela) {
    HWND h = hwnd_de(janela);
    RECT r{};
    if (!GetWindowRect(h, &r)) falhar("GetWindowRect");
    // RECT holds edges, not sizes: left 100 and right 900 give a width of 800.
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Janelas::posicionar_e_mostrar(JanelaId janela, const Retangulo& r) {
    // SWP_NOZORDER makes the null insert-after handle ignored.
    if (!SetWindowPos(hwnd_de(janela), nullptr, r.x, r.y, r.largura, r.altura, SWP_NOZORDER | SWP_SHOWWINDOW))
        falhar("SetWindowPos");
}

void Janelas::mover(JanelaId janela, const Retangulo& r) {
    if (!MoveWindow(hwnd_de(janela), r.x, r.y, r.largura, r.altura, TRUE)) falhar("MoveWindow");
}

void Janelas::manter_acima_de(JanelaId janela, JanelaId dona) {
    HWND h = hwnd_de(janela);
    exigir_janela(h);
    // An owned window always stays above its owner and is minimised with it.
    SetLastError(0);
    // The call returns the previous value, and 0 is valid for a window that had no owner. Only a 0
    // together with an error code set since the reset above is a failure.
    if (!SetWindowLongPtrW(h, GWLP_HWNDPARENT, static_cast<LONG_PTR>(dona)) && GetLastError() != 0)
        falhar("SetWindowLongPtr");
}

void Janelas::trazer_para_frente(JanelaId janela) {
    HWND h = hwnd_de(janela);
    exigir_janela(h);
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE: only the stacking order and
    // visibility change.
    if (!SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW)) falhar("SetWindowPos");
    // Granted while this program has the focus, as it has right after the user's click.
    SetForegroundWindow(h);
}

void Janelas::tamanho_tela(int& largura, int& altura) {
    largura = GetSystemMetrics(SM_CXSCREEN);
    altura = GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace plataforma
