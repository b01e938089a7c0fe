#pragma once
// Chart record operations of the store: one saved chart is a pair of files in the patient's
// `odontograma` folder, "odontograma_{ts}.json" (mode and annotations) and
// "odontograma_{ts}.png" (a picture of the chart as it stood on the screen).
#include "clinica_desktop/core/json_io.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace storage {

// The `paciente` written into a record: the name of the folder that holds `base_dir` (the
// patient folder above `odontograma`) in its title form ("maria_da_silva" -> "Maria Da Silva").
QString paciente_do_registro(const QString& base_dir);

// Writes "odontograma_{ts}.json" into `base_dir` (created with its parents when missing) with
// the keys paciente, modo, marcacoes, criado_em, snapshot_hide_points, in this order.
// A record saved in the same second as an earlier one (from this computer or another one on a
// shared folder) never replaces it: it is named "odontograma_{ts}_2.json" ("_3", ...), and the
// returned ts is "{ts}_2", which still sorts after the first and still holds the time.
// `marcacoes` is written as given (null counts as an empty list), so annotations read from a
// record go back with every key they carry. Returns (path of the file, ts). Raises
// ErroArquivo when the folder cannot be created or the file cannot be written.
std::pair<QString, QString> save_odonto_json(const QString& base_dir, const QString& modo,
                                             const core::Json& marcacoes = core::Json(),
                                             bool snapshot_hide_points = true);

// The parsed content of a record, without any check of its keys or types. Raises ErroArquivo
// when the file is missing or unreadable, or holds no valid JSON.
core::Json load_odonto_json(const QString& path);

// Renders the chart area (everything drawn inside it) and then the marker layer, when it is
// given and not already inside the area, into a transparent RGBA picture of the area's exact
// pixel size, and writes it as PNG to `dest_path` (its folder created when missing).
// `toggle_points` shows (true) or hides (false) the marker circles: it is called with
// !hide_points before the render and always with true afterwards, so the markers end up
// shown whatever happens. Never raises: a failure logs "[SNAPSHOT] Falha ao gerar PNG: ..."
// and gives false.
bool snapshot_png(QWidget* mapa_area, QWidget* overlay_container, const QString& dest_path,
                  bool hide_points, const std::function<void(bool)>& toggle_points);

// The time a record belongs to, taken from its file name: the first run of eight digits, an
// underscore and six digits in the name without extension, read as yyyyMMdd and HHmmss local
// time. Without such a run (or when it is no real date) the file's modification time;
// nullopt when there is neither.
std::optional<QDateTime> tempo_registro(const QString& path);

}  // namespace storage
