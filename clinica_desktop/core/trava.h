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

#include "clinica_desktop/core/json_io.h"

#include <QString>
#include <memory>

namespace core {

// The lock of a file stays taken by another writer for longer than the wait.
class ArquivoOcupado : public ErroArquivo {
public:
    ArquivoOcupado(QString mensagem, const std::string& detalhe)
        : ErroArquivo(detalhe), m_mensagem(std::move(mensagem)) {}
    // What the user reads: "O prontuário deste paciente está sendo alterado em outro
    // computador (RECEPCAO); tente de novo."
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// How long a writer waits for a lock, after how long an unchanged lock counts as abandoned,
// how often a holder renews its lock, and how often a waiter looks again. The wait is longer
// than the abandon time, so a lock left by a crash is taken over within one wait.
struct TemposTrava {
    int espera_ms = 6000;
    int abandono_ms = 4000;
    int renovacao_ms = 1000;
    int intervalo_ms = 40;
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

    struct Estado;

private:
    std::unique_ptr<Estado> d;
};

// The user's message of a failure: the busy message for ArquivoOcupado, `padrao` otherwise.
QString mensagem_de_falha(const std::exception& e, const QString& padrao);

}  // namespace core
