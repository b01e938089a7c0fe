#pragma once
// What a file looks like on disk without reading it: whether it is there, its size and two
// times that change when it is written. Free of Qt so the Windows implementation builds with
// a plain cross compiler; one system call per file, no time-zone conversion, so thousands
// of files are looked at in a few milliseconds. Paths are UTF-8.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plataforma {

struct EstadoArquivo {
    bool existe = false;      // a regular file is there (a link to one does not count)
    std::int64_t tamanho = -1;
    std::int64_t modificado = 0;  // last write, ns since 1970
    // A second time that a write changes: the status change time on Linux and macOS; on
    // Windows the creation time (every save replaces the file by a newly created one).
    std::int64_t alterado = 0;  // ns since 1970
};

EstadoArquivo estado_arquivo(const std::string& caminho);

// Every folder directly inside `pasta` (hidden ones too; links to folders left out), each with the state of the file
// `arquivo` inside it, in no particular order; empty when `pasta` cannot be listed. Looks
// each file up relative to the open folder, the cheapest way the system offers.
std::vector<std::pair<std::string, EstadoArquivo>> estados_nas_subpastas(const std::string& pasta,
                                                                         const std::string& arquivo);

}  // namespace plataforma
