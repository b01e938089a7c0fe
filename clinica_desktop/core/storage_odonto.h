#pragma once
// Chart record operations of the store: one saved chart is a pair of files in the patient's
// `odontograma` folder, "odontograma_{ts}.json" (mode and annotations) and
// "odontograma_{ts}.png" (a picture of the chart as it stood on the screen).
#include "clinica_desktop/core/json_io.h"

#include <QByteArray>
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

// A record ready to be written: the path of "odontograma_{ts}.json", its ts and its bytes.
// Once written, `caminho` and `ts` are the name it was given ("{ts}_2", ... in a taken second).
struct RegistroOdonto {
    QString caminho;
    QString ts;
    QByteArray bytes;
};

// Everything save_odonto_json does but the write itself: the folder is created, the time taken
// and the record serialised. The chart's save writes it while the picture is being encoded.
RegistroOdonto preparar_odonto_json(const QString& base_dir, const QString& modo, const core::Json& marcacoes,
                                    bool snapshot_hide_points);

// The write of save_odonto_json: under the lock of the second's first name, the record takes the
// first free name of its second and is written atomically; `registro` then holds that name.
// Raises ErroArquivo (ArquivoOcupado when the lock stays taken).
void gravar_odonto_json(RegistroOdonto& registro);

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

// The two halves of snapshot_png. codificar_snapshot_png renders and encodes the picture (with
// the same calls of `toggle_points`) and gives its PNG bytes, or an empty array with the reason
// in `erro`; it logs nothing. gravar_snapshot_png writes the bytes atomically (the folder
// created when missing); a failure logs "[SNAPSHOT] Falha ao gerar PNG: ..." and gives false.
QByteArray codificar_snapshot_png(QWidget* mapa_area, QWidget* overlay_container, bool hide_points,
                                  const std::function<void(bool)>& toggle_points, QString& erro);
bool gravar_snapshot_png(const QString& dest_path, const QByteArray& png);

// The time a record belongs to, taken from its file name: the first run of eight digits, an
// underscore and six digits in the name without extension, read as yyyyMMdd and HHmmss local
// time. Without such a run (or when it is no real date) the file's modification time;
// nullopt when there is neither.
std::optional<QDateTime> tempo_registro(const QString& path);

}  // namespace storage
