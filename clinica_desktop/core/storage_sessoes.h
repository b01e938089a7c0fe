#pragma once

// Care sessions ("atendimentos") and the store's clinic configuration object.
//
// A session is a folder named by its id, the local time of its creation as
// "%Y%m%d_%H%M%S", in the patient's `atendimentos` folder; it holds `session.json` and an
// optional `preview.png`. The clinic configuration object lives in
// dados_local/config_clinica.json (a different file from the settings screen's clinica.json).
//
// `nome` is a patient's name or slug; `base` the resource base. Writers raise
// core::ErroArquivo when a folder or file cannot be written (every file is replaced
// atomically, so a failed write leaves the old one); readers never raise.

#include "clinica_desktop/core/json_io.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace storage {

// One item of the session listings.
struct ResumoSessao {
    QString paciente;       // the patient folder's name; only filled by list_today_sessions
    QString id;             // the session id (the folder's name)
    QString status;         // the record's status, empty when it has none
    QString path;           // the session's folder
    QString atualizado_em;  // the record's atualizado_em, empty when it has none
};

// The patient's `atendimentos` folder, created (with the patient folder) when missing.
QString sessions_folder(const QString& base, const QString& nome);

// The folder of session `session_id`; the sessions folder is created, the session's own
// folder is not. Raises core::ErroArquivo for an id that is not a plain folder name (empty,
// ".", "..", or holding a slash), so no id reaches outside the sessions folder.
QString session_dir(const QString& base, const QString& nome, const QString& session_id);

// Creates a new session: its folder and session.json with status "em_avaliacao", the trimmed
// name as paciente, modo "adulto", empty marcacoes and itens_orcamento, total 0.0 and
// criado_em / atualizado_em set to now. Returns (id, folder).
// A second session created for the same patient within the same second does not replace the
// first one: it gets the id "{ts}_2" ("{ts}_3", ...), which still sorts after it.
std::pair<QString, QString> create_session(const QString& base, const QString& nome);

// The session's record; an empty object when session.json is missing, unreadable, not JSON
// or not an object.
core::Json load_session(const QString& base, const QString& nome, const QString& session_id);

// Writes a copy of `data` (an empty object when null) with atualizado_em set to now (in its
// place, or added at the end) as the session's session.json. The session's folder must
// exist: it is not created, and its absence raises. Returns the path of session.json.
// Raises core::ErroArquivo also when `data` is neither null nor an object.
QString save_session(const QString& base, const QString& nome, const QString& session_id,
                     const core::Json& data);

// The patient's sessions, newest first. Folders without a readable session.json are left
// out; files directly in the sessions folder are ignored.
std::vector<ResumoSessao> list_sessions(const QString& base, const QString& nome);

// The sessions of day `hoje` (today when not given) over all patients, newest first, each
// with the patient folder's name. Creates nothing.
std::vector<ResumoSessao> list_today_sessions(const QString& base, const QDate& hoje = {});

// Writes the session's preview.png from PNG bytes, exactly as given. Creates the session's
// folder when missing and replaces any existing preview. Returns the path.
QString save_preview_png(const QString& base, const QString& nome, const QString& session_id,
                         const QByteArray& png_bytes);
// The same from a file: copies its content and its modification and access times. Raises
// core::ErroArquivo when the file cannot be read (missing, for one).
QString save_preview_png(const QString& base, const QString& nome, const QString& session_id,
                         const QString& origem);
// A string literal would be ambiguous between bytes and a path: say which one it is.
QString save_preview_png(const QString&, const QString&, const QString&, const char*) = delete;

// dados_local/config_clinica.json; creates the data root and, when the file is missing,
// writes "{}" to it. Raises core::ErroArquivo when that cannot be done.
QString clinic_config_path(const QString& base);

// The clinic configuration object; an empty object on any failure (the file or its folder
// cannot be made, read or parsed, or it holds no object). Never raises.
core::Json load_clinic_config(const QString& base);

// Writes `cfg` (an empty object when null) to config_clinica.json, replacing it. Returns the
// path.
QString save_clinic_config(const QString& base, const core::Json& cfg);

}  // namespace storage
