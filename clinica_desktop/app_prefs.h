#pragma once

// Working-environment preferences, kept in dados_local/config/app_prefs.json.
// Readers fall back to the defaults on any problem with the file; a failed write is only
// printed. Only a configuration folder that cannot be created reaches the caller
// (core::ErroArquivo).

#include "clinica_desktop/core/json_io.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace app_prefs {

using core::Json;

// The four keys, in the order they are written, with their defaults.
Json defaults();

QString prefs_path(const QString& base);
// Always an object with exactly the four keys.
Json load_prefs(const QString& base);
// Writes the defaults overlaid by every key of `prefs`.
void save_prefs(const QString& base, const Json& prefs);

void set_ambiente(const QString& base, const std::optional<QString>& ambiente,
                  const std::optional<QString>& consultorio = std::nullopt);
// (ambiente, consultorio) exactly as stored (any JSON value, null included).
std::pair<Json, Json> get_ambiente(const QString& base);

QStringList get_consultorios(const QString& base);
void set_consultorios(const QString& base, const Json& nomes);

void set_remember_last(const QString& base, bool flag);
bool get_remember_last(const QString& base);

// Truth value of a stored JSON value: false, null, 0, "", [] and {} are false.
bool verdadeiro(const Json& v);

}  // namespace app_prefs
