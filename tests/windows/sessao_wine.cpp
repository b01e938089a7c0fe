// Holds the Wine session of the Windows tests open (scripts/windows_testes.sh starts it
// before the tests and ends it after them).
//
// Wine's server and its background programs (services, the desktop) are started by the first
// Windows program of a session and inherit that program's standard error; they live until
// the last Windows program of the session ends. CTest waits for a test's output to close, so
// a test that happened to start them was reported as hanging for as long as the other tests
// kept the session alive. Started first, with its output going nowhere, this program is the
// one that starts them (the desktop included: asking for the desktop window makes Wine start
// it), and the session outlives every test.
//
// It prints "pronto" once the desktop exists, then waits until it is ended.
#include <windows.h>

#include <cstdio>

int main() {
    if (!GetDesktopWindow()) return 1;
    std::puts("pronto");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
