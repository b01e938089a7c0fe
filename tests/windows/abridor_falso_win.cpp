// A stand-in for the application the shell opens a PDF with in the Windows tests:
//   abridor_falso_win.exe <notes file> <path>
// appends the path (UTF-8) as one line to the notes file and ends.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int n = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!args || n < 3) return 2;
    const int tamanho = WideCharToMultiByte(CP_UTF8, 0, args[2], -1, nullptr, 0, nullptr, nullptr);
    std::string caminho(static_cast<size_t>(tamanho > 0 ? tamanho - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, args[2], -1, caminho.data(), tamanho, nullptr, nullptr);
    FILE* f = _wfopen(args[1], L"ab");
    if (!f) return 3;
    std::fprintf(f, "%s\n", caminho.c_str());
    std::fclose(f);
    LocalFree(args);
    return 0;
}
