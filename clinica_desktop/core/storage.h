#pragma once

// The clinic's data store: the resource base, the data tree under `dados_local`, patient
// slugs and folders. Every operation takes the resource base explicitly, so tests can work
// on a temporary copy. Folder operations create what they return and raise core::ErroArquivo
// when they cannot; readers give empty values instead of raising.

#include "clinica_desktop/core/json_io.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace storage {

using core::ErroArquivo;

// Absolute path of the resource base joined with `partes`.
QString resource_path(const QString& base, const QStringList& partes = {});

// dados_local, created (with parents) if missing.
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

// Opens a file or folder with the system's default application. Raises ErroArquivo when the
// opener cannot be started or reports a failure. `abridor` replaces the system's opener
// command on Linux and macOS (used by tests).
void open_in_explorer(const QString& path, const QString& abridor = {});

// Creates a folder with its parents; raises ErroArquivo when it cannot.
void criar_pasta(const QString& caminho);

// Compares two texts by Unicode code points (not UTF-16 units).
bool menor_por_codigo(const QString& a, const QString& b);

}  // namespace storage

#include "clinica_desktop/core/storage_ficha.h"
#include "clinica_desktop/core/storage_odonto.h"
#include "clinica_desktop/core/storage_sessoes.h"
