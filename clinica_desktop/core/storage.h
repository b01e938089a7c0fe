#pragma once

// The clinic's data store: the resource base, the data tree `dados_local` and where it lives,
// patient slugs and folders. Every operation takes the resource base explicitly, so tests can work
// on a temporary copy. Folder operations create what they return and raise core::ErroArquivo
// when they cannot; readers give empty values instead of raising.

#include "clinica_desktop/core/json_io.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace storage {

using core::ErroArquivo;

// Absolute path of the resource base joined with `partes`.
QString resource_path(const QString& base, const QStringList& partes = {});

// Where the data tree `dados_local` of a resource base lives.
//  - Installed: the Debian package and the Windows installer place the mark file
//    `instalado.txt` beside the program; such a copy always keeps its data in the user's folder
//    below, whoever runs it (root or an administrator could write into the program folder).
//  - Portable: inside the resource base of a copy without the mark, when the program may write
//    there (a program folder copied anywhere, the build tree, the tests' temporary bases).
//  - User's folder: the application's data folder of the user (QStandardPaths::AppDataLocation,
//    so the organisation and application names set at start; %APPDATA% on Windows), for an
//    installed copy, and for an unmarked one whose folder is read-only, since every save there
//    would fail.
//  - Chosen folder: a folder chosen on this computer from the environment screen (a folder on
//    a network share that the reception and the consulting rooms use together). The choice is
//    kept in este_computador.json in the configuration folder of the default data root above,
//    so it stays on this computer, outside the shared folder; app_prefs.json stays there too.

enum class ModoDados { Portatil, PastaDoUsuario, PastaEscolhida };

struct RaizDados {
    QString caminho;  // absolute path of the dados_local folder (it may not exist yet)
    ModoDados modo = ModoDados::Portatil;
};

// The rule alone, without looking at the disk. `pasta_usuario` is the user's application
// data folder (empty when the system gives none: then the portable place is kept and its
// writes fail as they would anyway).
RaizDados escolher_raiz_dados(const QString& base, bool base_gravavel, const QString& pasta_usuario);

// The data root of `base`: decided the first time it is asked for that base (may the program
// write into the base folder, or into a dados_local already there?) and kept for the rest of
// the run, so every reader and writer works on the same tree even if the folder's
// permissions change meanwhile. Creates nothing.
RaizDados raiz_dados(const QString& base);

// Fixes the data root of `base` for the rest of the run instead of deciding it (tests that put
// the data outside the base). A root of another mode than PastaEscolhida also becomes the
// default root, where this computer's own files live.
void definir_raiz_dados(const QString& base, const RaizDados& raiz);

// The default data root of `base` (portable or the user's folder), whatever folder is chosen:
// it holds this computer's own files (app_prefs.json, este_computador.json).
RaizDados raiz_local(const QString& base);
// dados_local/config of the default root, created if missing.
QString config_local(const QString& base);

// ---- the data folder chosen on this computer ------------------------------------------

// Path of este_computador.json (nothing is created): this computer's data folder and backup
// folder, {"pasta_dados": ..., "pasta_copias": ...}, null or absent when not chosen.
QString arquivo_pasta_escolhida(const QString& base);
// The folder stored as this computer's choice; empty when none (the default root is used).
QString pasta_escolhida(const QString& base);
// Why `pasta` cannot be the data folder, as the user reads it; nothing when it can: it must be
// an existing folder in which a file can be created.
std::optional<QString> problema_pasta_dados(const QString& pasta);
// Stores `pasta` as this computer's data folder from the next start on; an empty path or the
// default root itself goes back to the default. Returns the user's message when the folder
// cannot be used or the choice cannot be stored; the old choice then stays.
std::optional<QString> escolher_pasta_dados(const QString& base, const QString& pasta);

// The folder where this computer writes the clinic's backups; empty when none is chosen.
QString pasta_copias(const QString& base);
// Stores it (empty: none). Returns the user's message when the folder cannot be used (missing,
// not writable, inside the data folder) or the choice cannot be stored.
std::optional<QString> escolher_pasta_copias(const QString& base, const QString& pasta);

// ---- the data folder's marker ----------------------------------------------------------
//
// The first write into a data folder leaves in it the marker identificacao_clinica.json,
// {"id": ..., "criada_em": ..., "computador": ...}: an id for this clinic's data. Each computer
// remembers, in its este_computador.json ("marcas_pastas": {folder: id}), the id of every data
// folder it wrote into. A folder it wrote into before that now has no marker (a network share
// that is not mounted, leaving an empty local folder at its path; a wrong folder) is refused
// for writing with PastaDeDadosSemMarca. Backups and restores name the id.

// Raised by data_root when the data folder lost its marker; mensagem() says what to check.
class PastaDeDadosSemMarca : public core::ErroParaUsuario {
public:
    using core::ErroParaUsuario::ErroParaUsuario;
};

// "identificacao_clinica.json".
QString nome_marca_pasta();
// The id in the marker of `pasta`; empty when there is none or it cannot be read.
QString id_da_pasta(const QString& pasta);
// Why the data folder of `base` must not be written into, as the user reads it; nothing when
// it may (checked at start, before the user types anything). Creates nothing.
std::optional<QString> problema_marca_pasta(const QString& base);

// Path under the data root joined with `partes`; creates nothing (for readers).
QString caminho_dados(const QString& base, const QStringList& partes = {});

// The data root, created (with parents) if missing, with its marker (written by the first use;
// PastaDeDadosSemMarca when this computer used the folder before and the marker is gone).
// A chosen folder that is missing raises core::ErroParaUsuario.
QString data_root(const QString& base);
// dados_local/pacientes, created if missing.
QString patients_root(const QString& base);
// dados_local/rascunhos, created if missing.
QString drafts_root(const QString& base);
// dados_local/config, created if missing.
QString config_root(const QString& base);

// Folder name of a patient: lower-case letters, digits and single underscores.
QString slugify_name(const QString& name);
// "jose_da_silva" -> "Jose Da Silva": what the program shows when a stored name is missing.
QString titulo_slug(const QString& slug);
// The clock the store stamps its file names and records with. Tests set a fixed one to know
// the names in advance; an empty function puts the system clock back.
using Relogio = std::function<QDateTime()>;
void definir_relogio(Relogio relogio);
// Current local time by that clock.
QDateTime agora();
// Current local time as "%Y%m%d_%H%M%S".
QString _ts_now();
// Current local time as "%Y-%m-%dT%H:%M:%S" (the form used inside JSON files).
QString _iso_now();

// The patient's folder (created with its parents); with `sub`, that subfolder, created too.
// An empty name means "sem nome".
QString patient_folder(const QString& base, const QString& nome, const QString& sub = {});
// ficha.json of the patient's folder (the folder is created, not the file).
QString ficha_path(const QString& base, const QString& nome);

// Entries of `dir_path` ending in ".json" (any case), sorted by name in code-point order.
QStringList list_jsons(const QString& dir_path);

// Opens a file or folder with the system's default application and returns at once, without
// waiting for the opener or for the application it starts. Raises ErroArquivo when the opener
// cannot be started. `ao_terminar`, when given, is called on another thread once the opener
// has ended: with an empty text when it opened the path, else with its failure. `abridor`
// replaces the system's opener command on Linux and macOS (used by tests).
void open_in_explorer(const QString& path, const QString& abridor = {},
                      std::function<void(const QString& falha)> ao_terminar = {});

// Creates a folder with its parents; raises ErroArquivo when it cannot.
void criar_pasta(const QString& caminho);

// Compares two texts by Unicode code points (not UTF-16 units).
bool menor_por_codigo(const QString& a, const QString& b);

}  // namespace storage

#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/storage_odonto.h"
#include "clinica_desktop/core/storage_sessoes.h"
