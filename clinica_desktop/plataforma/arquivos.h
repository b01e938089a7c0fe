#pragma once
// Making a file write durable and replacing a file in one step. Free of Qt so the Windows
// implementation builds with a plain cross compiler. Paths are UTF-8.
#include <cstddef>
#include <string>

namespace plataforma {

// What kind of failure a system error is, so that the user reads what happened: the disk is
// full, the folder is out of reach (a network share that dropped), or this user may not write.
// `atalho`: a symbolic link (on Windows also a junction) stands where
// the program would write; it is never written through. `em_uso`: a replace refused because the
// old file is open elsewhere (another computer on a share, an antivirus, a viewer); it may work
// a moment later.
enum class TipoErro { outro, sem_espaco, sem_permissao, inacessivel, ja_existe, atalho, em_uso };

struct ErroSistema {
    int codigo = 0;                 // errno, or GetLastError() on Windows
    TipoErro tipo = TipoErro::outro;
    std::string texto;              // the system's own text for the code
};

// The kind and text of the system error `codigo` (errno / GetLastError()).
ErroSistema erro_sistema(int codigo);

// Creates `caminho` only when nothing has that name yet (a link of that name counts as taken and
// is not followed), readable and writable by its owner only (0600 on Linux and macOS), writes `n` bytes of `dados` into it,
// forces them onto the disk when `sincronizar` is set and closes it, checking each step (a full
// disk on a network share often shows only at the sync or the close). On a failure after the
// create, the file is removed again. Returns false and fills `erro` on any failure (tipo
// ja_existe when the name was taken).
bool criar_arquivo_novo(const std::string& caminho, const char* dados, std::size_t n, bool sincronizar,
                        ErroSistema& erro);

// Whether the entry `caminho` itself is a symbolic link (on Windows also a junction), without
// following it. False when nothing is there.
bool eh_atalho(const std::string& caminho);

// Creates the folder `caminho` (its parent must exist), open to its owner only (0700 on Linux
// and macOS; on Windows it takes its parent's access list). False and `erro` on failure (tipo
// ja_existe when something already has that name).
bool criar_pasta_privada(const std::string& caminho, ErroSistema& erro);

// Forces what was written through the open C descriptor `fd` onto the disk. False on failure.
bool sincronizar_descritor(int fd);

// Puts `origem` in the place of `destino` in one step: a reader sees the old file or the new
// one, never a mix. Then makes the change itself durable: on Linux and macOS the folder is
// synced, so the new name survives a power cut; on Windows the move is written through.
// Returns false and fills `erro` when the move fails (`origem` is then left where it was); a
// move refused because `destino` is open elsewhere has tipo em_uso (one try: the caller waits
// and tries again).
bool substituir_arquivo(const std::string& origem, const std::string& destino, ErroSistema& erro);

// Puts everything written so far on the file system that holds `pasta` onto the disk in one
// step (much faster than one sync per file when thousands of files were just written). Returns
// false when the system offers no such step; the caller then syncs each file itself.
bool sincronizar_sistema_de_arquivos(const std::string& pasta);

}  // namespace plataforma
