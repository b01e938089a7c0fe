#pragma once
// Child processes of the clinic program: start one, ask whether it still runs, find every
// process it started in turn, and kill. Free of Qt so the Windows implementation builds with
// a plain cross compiler. Paths are UTF-8.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace plataforma {

using Pid = std::int64_t;

// Raised when a process cannot be started or killed; what() is a readable reason.
class ErroProcesso : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A program started by this one, with every process it starts in turn. The whole tree is
// tied to this program's life: when this program dies without ending it (crash, kill -9), the
// tree is killed too (by a guard process on Linux, by a job object that kills on close on
// Windows), and so it is when the object is destroyed.
class Processo {
public:
    // Starts `programa` with an argument list holding only its own path, `pasta` as working
    // directory, standard output and error sent to the null device, and no command shell.
    static std::unique_ptr<Processo> iniciar(const std::string& programa, const std::string& pasta);

    // Kills whatever of the tree still runs.
    ~Processo();
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;

    Pid pid() const;
    // True while the process has not ended.
    bool rodando();
    // Kills the process and everything it started, at once, and collects its exit. Raises
    // when the process has already ended or the kill is refused.
    void matar();

    struct Dados;

private:
    explicit Processo(std::unique_ptr<Dados> d);
    std::unique_ptr<Dados> d;
};

// Every process started by `pid`, at every depth (children, their children, ...).
std::vector<Pid> descendentes(Pid pid);

// Kills the process `pid` at once. Raises when it cannot (already gone, access denied).
void matar_processo(Pid pid);

// True when a process with this id exists and has not ended (a zombie counts as ended).
bool processo_existe(Pid pid);

}  // namespace plataforma
