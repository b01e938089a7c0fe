#pragma once
// Making a file write durable and replacing a file in one step. Free of Qt so the Windows
// implementation builds with a plain cross compiler. Paths are UTF-8.
#include <string>

namespace plataforma {

// Forces what was written through the open C descriptor `fd` onto the disk. False on failure.
bool sincronizar_descritor(int fd);

// Puts `origem` in the place of `destino` in one step: a reader sees the old file or the new
// one, never a mix. Then makes the change itself durable: on Linux and macOS the folder is
// synced, so the new name survives a power cut; on Windows the move is written through.
// Returns false and fills `erro` when the move fails (`origem` is then left where it was).
bool substituir_arquivo(const std::string& origem, const std::string& destino, std::string& erro);

// Puts everything written so far on the file system that holds `pasta` onto the disk in one
// step (much faster than one sync per file when thousands of files were just written). Returns
// false when the system offers no such step; the caller then syncs each file itself.
bool sincronizar_sistema_de_arquivos(const std::string& pasta);

}  // namespace plataforma
