#pragma once

// Backups of the clinic's data folder as one .zip archive (which Windows opens without any
// other program), and their restoring into a new folder.
//
// An archive "copia_clinica_{yyyyMMdd_HHmmss}.zip" holds the whole data folder under
// "dados_local/" (folders included, so empty ones come back too) and, beside it,
// "copia_clinica.json", which tells the archive apart from any other zip:
// {"programa": "clinica_desktop", "formato": 1, "criada_em": ..., "computador": ...,
//  "arquivos": N}. Locks and the temporary files of writes in progress are left out.
//
// Restoring never touches the current data folder: the archive is checked and unpacked into a
// folder of its own, which only takes its final name when every file came out whole. An entry
// whose path could land outside that folder ("..", an absolute path, a drive, a backslash) or
// that is a link refuses the whole archive.

#include "clinica_desktop/core/json_io.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace copia {

// A backup or restore that cannot be done; mensagem() is what the user reads, what() the
// detail for the log.
class ErroCopia : public core::ErroArquivo {
public:
    ErroCopia(QString mensagem, const QString& detalhe)
        : core::ErroArquivo(detalhe.toStdString()), m_mensagem(std::move(mensagem)) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The copy was stopped by the user (see Acompanhamento); nothing of it was kept.
class CopiaCancelada : public ErroCopia {
public:
    explicit CopiaCancelada(const ErroCopia& e)
        : ErroCopia(QStringLiteral("A cópia de segurança foi cancelada; nenhuma cópia foi gravada."), QString::fromUtf8(e.what())) {}
};

struct CopiaFeita {
    QString arquivo;     // the archive written
    int arquivos = 0;    // files in it
    qint64 bytes = 0;    // their total size before compression
    QString id_pasta;    // the data folder's id (its marker), empty when it has none
    // Files that vanished or could not be read while the copy was made, even after trying
    // again (paths relative to the data folder): left out, and named to the user and in the log.
    QStringList ignorados;
};

// Writes the folder `pasta_dados` into a new archive in `pasta_destino`, named after `momento`
// (a second archive of the same second gets "_2"). The archive appears whole or not at all,
// readable by its owner only on Linux and macOS (0600); links in the data folder are left out.
// A file that vanishes or cannot be read while the archive is written (a record being
// replaced, a file deleted on another computer) makes the copy start over from a fresh look at
// the folder; one still unreadable after that is left out and listed in `ignorados`.
// Raises ErroCopia.
// With `acompanhar`: `progresso` gets the files read so far and their number while the
// archive is written (on the copying thread), and setting `*cancelar` stops the copy, which
// then raises CopiaCancelada and leaves nothing behind.
struct Acompanhamento {
    std::function<void(int feitos, int total)> progresso;
    const std::atomic<bool>* cancelar = nullptr;
};
CopiaFeita criar_copia(const QString& pasta_dados, const QString& pasta_destino,
                       const QDateTime& momento = QDateTime::currentDateTime(),
                       const Acompanhamento* acompanhar = nullptr);

// Tests: runs at each attempt of criar_copia (1, 2, ...) right before the folder is looked at
// (Listar) and right before its files are read (Ler), to change the folder at that very moment.
// Empty: nothing.
enum class EtapaCopia { Listar, Ler };
void definir_ao_copiar(std::function<void(int tentativa, EtapaCopia etapa)> ao_copiar);

// Removes from `pasta` what copies killed while they were written left behind
// ("copia_clinica_*.zip.gravando.*"), leaving alone those a running program is writing: its
// computer and process are in the name. Returns those removed. Every new copy does it first.
QStringList remover_copias_interrompidas(const QString& pasta);

// This program's archives in `pasta` (by their names), oldest first.
QStringList copias_na_pasta(const QString& pasta);

// Removes the oldest archives of `pasta` beyond the newest `manter`; returns those removed.
QStringList remover_copias_antigas(const QString& pasta, int manter = 30);

// The automatic copy of the first start of a day: when `pasta_destino` holds no archive of
// `momento`'s day, makes one and removes the oldest beyond 30. Returns the archive written,
// or an empty text when today's copy already exists. Raises ErroCopia.
QString copia_do_dia(const QString& pasta_dados, const QString& pasta_destino,
                     const QDateTime& momento = QDateTime::currentDateTime());

struct CopiaRestaurada {
    QString pasta;        // the new data folder
    int arquivos = 0;
    QString criada_em;    // when the archive was made, as dd/MM/yyyy HH:mm (empty if unknown)
    QString id_pasta;     // the id of the data folder it was made from (empty if unknown)
};

// The largest expansion of one entry a restore accepts (uncompressed size over compressed
// size, for entries above 1 MB): the program's own files compress far less than this.
inline constexpr double kRazaoMaximaEntrada = 200.0;

// The new folder a restore of the data folder `pasta_dados` goes to, beside it:
// "<name>_restaurada_{yyyyMMdd_HHmmss}" ("_2", ... when taken).
QString pasta_para_restaurar(const QString& pasta_dados, const QDateTime& momento = QDateTime::currentDateTime());

// Checks the archive and unpacks its data folder into `destino`, which must not exist; its
// folders are open to their owner only and its files readable by it only (Linux and macOS).
// Raises ErroCopia (nothing is left behind) for a file that is not a zip or is damaged, an
// archive not made by this program, an unsafe entry, or too little free space. An archive that
// would expand beyond reason (an entry compressed more than kRazaoMaximaEntrada times, or one
// that yields more bytes than it declares) is refused the same way, before or while unpacking.
// With `acompanhar`, the files written so far are reported and `*cancelar` stops the restore
// (CopiaCancelada, nothing left behind), as for criar_copia.
CopiaRestaurada restaurar_copia(const QString& arquivo_zip, const QString& destino,
                                const Acompanhamento* acompanhar = nullptr);

}  // namespace copia
