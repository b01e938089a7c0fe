#pragma once

// A lock per shared file, that works between computers on a network share.
//
// Several computers of the clinic (the reception and the consulting rooms) may keep their data
// in one shared folder. A writer that reads a record, changes its own keys and writes it back
// holds the record's lock for the whole read-change-write, so two computers never both start
// from the same old version and lose each other's change.
//
// The lock is the file "<record>.trava" beside the record, created only when it does not exist
// yet (an exclusive create, which network file systems honour). It names the computer, the
// process and the moment it was taken. While held, a thread of the holder rewrites it every
// second, so a lock that stays unchanged for a few seconds belongs to a holder that died
// (a crash, a computer switched off) and is taken over. No clock is compared between
// computers: a waiter measures how long the lock has stayed unchanged on its own clock. On the
// same computer a lock whose process has ended is taken over at once.
//
// A writer that cannot take the lock within a few seconds gets ArquivoOcupado, whose message
// says who holds it, and changes nothing.
//
// The lock alone is not trusted: a computer that slept, or a link that stalled, for longer than
// the abandon time has its lock taken over while it still believes it holds it, and some
// network clients do not honour an exclusive create at all. So a lock is read back after it is
// created (it must carry this writer's id), and every commit is fenced (alterar_sob_trava):
// right before the new version takes the file's place, the writer reads its lock back and the
// file again; when the lock is no longer its own or the file is no longer the version it read,
// it starts over from a fresh read and applies its own change again.

#include "clinica_desktop/core/json_io.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace core {

// The lock of a file stays taken by another writer for longer than the wait.
// What the user reads: "O prontuário deste paciente está sendo alterado em outro
// computador (RECEPCAO); tente de novo."
class ArquivoOcupado : public ErroParaUsuario {
public:
    using ErroParaUsuario::ErroParaUsuario;
};

// How long a writer waits for a lock, after how long an unchanged lock counts as abandoned,
// how often a holder renews its lock, and how often a waiter looks again. The wait is longer
// than the abandon time, so a lock left by a crash is taken over within one wait.
// A waiter looks again after `intervalo_ms`, doubling the pause (with a random part, so two
// waiters do not keep meeting) up to four times that. `ausente_ms` is how long a writer waits
// for a file that should be there (a replace in flight on a share that does not replace in one
// step) before taking it as missing.
struct TemposTrava {
    int espera_ms = 6000;
    int abandono_ms = 4000;
    int renovacao_ms = 1000;
    int intervalo_ms = 40;
    int ausente_ms = 2000;
};
// Tests shorten them; a default-constructed value puts the usual ones back.
void definir_tempos_trava(const TemposTrava& tempos);
TemposTrava tempos_trava();

// "<caminho>.trava".
QString caminho_da_trava(const QString& caminho);

// Whether a file name is a lock or a lock being taken over (backups leave them out).
bool eh_nome_de_trava(const QString& nome);

// Holds the lock of `caminho` from construction to destruction. `descricao` names the file for
// the user, as the subject of the busy message ("O prontuário deste paciente").
// Raises ArquivoOcupado after the wait, ErroArquivo when the lock cannot be created at all
// (the folder is missing or refuses new files).
class TravaArquivo {
public:
    TravaArquivo(const QString& caminho, const QString& descricao);
    ~TravaArquivo();
    TravaArquivo(const TravaArquivo&) = delete;
    TravaArquivo& operator=(const TravaArquivo&) = delete;

    // Whether the lock file still carries this holder's id (it was not taken over).
    bool ainda_minha() const;

    struct Estado;

private:
    std::unique_ptr<Estado> d;
};

// The user's message of a failure: the message of an ErroParaUsuario (a busy lock, a full disk,
// a folder out of reach, no permission, a data folder without its marker), `padrao` otherwise.
QString mensagem_de_falha(const std::exception& e, const QString& padrao);

// While a writer waits for a lock, the window that asked for the save should keep painting and
// show that it is busy. The program sets what to do: called on the waiting thread with
// `Inicio` when a wait begins, `Durante` at every look (a few times a second), `Fim` when it
// ends, whatever the outcome.
enum class EtapaEspera { Inicio, Durante, Fim };
void definir_ao_esperar(std::function<void(EtapaEspera)> ao_esperar);

// What was found at a path: whether a file was there and its bytes.
struct LeituraArquivo {
    bool existe = false;   // a file (or something else) has that name
    bool inteira = true;   // it was read whole (false: not a file, or a read error)
    QByteArray bytes;
    bool operator==(const LeituraArquivo&) const = default;
};
LeituraArquivo ler_arquivo(const QString& caminho);

// Read-change-write of the file `caminho` under its lock, fenced: reads it, asks `novo_conteudo`
// for the new bytes (nothing: the file stays as it is), and writes them atomically, but only
// while the lock still carries this writer's id and the file is still the version read; else
// it starts over from a fresh read (at most a few times, then ArquivoOcupado: nothing written).
// `novo_conteudo` may thus run more than once, each time on what is there then, so it must
// change only the caller's own part. An exception it raises passes through, nothing written.
// A missing file is first waited for (up to TemposTrava::ausente_ms) when a write of it is in
// flight or `deve_existir` says it should be there. Returns the bytes written, if any.
std::optional<QByteArray> alterar_sob_trava(
    const QString& caminho, const QString& descricao,
    const std::function<std::optional<QByteArray>(const LeituraArquivo& lida)>& novo_conteudo,
    const std::function<bool()>& deve_existir = {});

}  // namespace core
