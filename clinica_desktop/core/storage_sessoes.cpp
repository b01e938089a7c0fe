/*
 * Keeps each session as a folder holding a JSON record and an optional picture, and the clinic
 * configuration as one JSON object. Calls that name a session get its folder from session_dir,
 * which checks the id before it becomes part of a path. create_session makes both folder and
 * record, while save_session only accepts a folder that is already there. Both listings build
 * their items with resumo and rely on ids that start with the creation time, so comparing names is
 * enough to put the newest first. No state is held between calls: each one goes back to the disk.
 */
#include "clinica_desktop/core/storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace storage {

using core::Json;

namespace {

const QString kSessoes = QStringLiteral("atendimentos");
const QString kRegistro = QStringLiteral("session.json");
const QString kPreview = QStringLiteral("preview.png");

// The summary of the session folder `pasta`, or nothing when its record cannot be read.
std::optional<ResumoSessao> resumo(const QDir& pasta) {
    // Without a readable record there is nothing to list, so the callers drop the folder and go on
    // with the next one.
    const auto registro = core::ler_objeto_json(pasta.filePath(kRegistro));
    if (!registro) return std::nullopt;
    ResumoSessao r;
    // The id comes from the folder, not from the record, so it is the one session_dir needs to
    // find the session again.
    r.id = pasta.dirName();
    r.status = core::texto_json(*registro, "status");
    r.path = pasta.absolutePath();
    r.atualizado_em = core::texto_json(*registro, "atualizado_em");
    return r;
}

// Subfolders of `dir`, sorted by name in descending code-point order.
QStringList subpastas_decrescentes(const QDir& dir) {
    QStringList nomes = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // The arguments are swapped to get descending order: "20250310_141502_2" comes before
    // "20250310_141502", and both before "20250309_180000".
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) { return menor_por_codigo(b, a); });
    return nomes;
}

}  // namespace

QString sessions_folder(const QString& base, const QString& nome) { return patient_folder(base, nome, kSessoes); }

QString session_dir(const QString& base, const QString& nome, const QString& session_id) {
    // Checked before sessions_folder runs, so a refused id creates no folder.
    if (session_id.isEmpty() || session_id == QLatin1String(".") || session_id == QLatin1String("..") ||
        session_id.contains(QLatin1Char('/')) || session_id.contains(QLatin1Char('\\'))) {
        throw ErroArquivo(QStringLiteral("id de sessão inválido: \"%1\"").arg(session_id).toStdString());
    }
    return QDir(sessions_folder(base, nome)).filePath(session_id);
}

std::pair<QString, QString> create_session(const QString& base, const QString& nome) {
    const QString ts = _ts_now();
    const QString agora = _iso_now();
    const QDir sessoes(sessions_folder(base, nome));
    QString id = ts;
    // The first free name wins: with "20250310_141502" and "20250310_141502_2" on disk, n goes
    // from 2 to 3 and the id ends in "_3".
    for (int n = 2; sessoes.exists(id); ++n) id = ts + QLatin1Char('_') + QString::number(n);
    const QString pasta = sessoes.filePath(id);
    // The folder must exist before the record is written into it. If that write fails the folder
    // stays behind, and the listings pass over it because it has no record.
    criar_pasta(pasta);

    Json registro = Json::object();
    registro["status"] = "em_avaliacao";
    registro["paciente"] = core::u8(nome.trimmed());
    registro["modo"] = "adulto";
    // An explicit empty array, since a default Json would be written as null.
    registro["marcacoes"] = Json::array();
    registro["itens_orcamento"] = Json::array();
    registro["total"] = 0.0;
    registro["criado_em"] = core::u8(agora);
    registro["atualizado_em"] = core::u8(agora);
    core::gravar_json_atomico(QDir(pasta).filePath(kRegistro), registro);
    return {id, pasta};
}

Json load_session(const QString& base, const QString& nome, const QString& session_id) {
    try {
        auto registro = core::ler_objeto_json(QDir(session_dir(base, nome, session_id)).filePath(kRegistro));
        // session_dir creates the sessions folder on the way, so even a read may leave that folder
        // behind. A refused id or a folder that cannot be made ends in the catch and gives the
        // same empty object as a missing record.
        return registro ? std::move(*registro) : Json::object();
    } catch (const std::exception&) {
        return Json::object();
    }
}

QString save_session(const QString& base, const QString& nome, const QString& session_id, const Json& data) {
    // Refused before any path is built, so wrong data neither creates a folder nor touches the
    // saved record.
    if (!data.is_null() && !data.is_object()) {
        throw ErroArquivo("o registro da sessão deve ser um objeto JSON");
    }
    const QString pasta = session_dir(base, nome, session_id);
    // session_dir has made only the parent folder. This test keeps a save from bringing back a
    // session whose folder was removed.
    if (!QFileInfo(pasta).isDir()) {
        throw ErroArquivo(QStringLiteral("a sessão %1 não existe").arg(pasta).toStdString());
    }
    // Works on a copy: the caller's object keeps its old atualizado_em, and only the file gets the
    // new one.
    Json registro = data.is_null() ? Json::object() : data;
    registro["atualizado_em"] = core::u8(_iso_now());
    const QString caminho = QDir(pasta).filePath(kRegistro);
    core::gravar_json_atomico(caminho, registro);
    return caminho;
}

std::vector<ResumoSessao> list_sessions(const QString& base, const QString& nome) {
    std::vector<ResumoSessao> lista;
    try {
        const QDir sessoes(sessions_folder(base, nome));
        for (const QString& id : subpastas_decrescentes(sessoes)) {
            // The order of the folder names is the order of the result, so no sort follows.
            if (auto r = resumo(QDir(sessoes.filePath(id)))) lista.push_back(std::move(*r));
        }
    } catch (const std::exception&) {
        // No sessions folder can be made: no sessions.
    }
    return lista;
}

std::vector<ResumoSessao> list_today_sessions(const QString& base, const QDate& hoje) {
    // A default QDate is invalid and means today. For 10 March 2025 the prefix is "20250310",
    // which matches "20250310_141502" and its "_2" alike.
    const QString dia = (hoje.isValid() ? hoje : QDate::currentDate()).toString(QStringLiteral("yyyyMMdd"));
    std::vector<ResumoSessao> lista;
    // The path is put together here instead of through sessions_folder, which would create an
    // `atendimentos` folder for each patient looked at.
    const QDir pacientes(caminho_dados(base, {QStringLiteral("pacientes")}));
    for (const QString& paciente : pacientes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QDir sessoes(QDir(pacientes.filePath(paciente)).filePath(kSessoes));
        if (!sessoes.exists()) continue;
        for (const QString& id : sessoes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // Tested on the name first, so records of other days are not opened.
            if (!id.startsWith(dia)) continue;
            if (auto r = resumo(QDir(sessoes.filePath(id)))) {
                r->paciente = paciente;
                lista.push_back(std::move(*r));
            }
        }
    }
    // Ids are unique only within one patient. Two patients with sessions from the same second
    // compare equal, and the stable sort leaves them in the order their folders were read.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const ResumoSessao& a, const ResumoSessao& b) { return menor_por_codigo(b.id, a.id); });
    return lista;
}

QString save_preview_png(const QString& base, const QString& nome, const QString& session_id,
                         const QByteArray& png_bytes) {
    const QString pasta = session_dir(base, nome, session_id);
    // Unlike save_session, a missing session folder is made here. Until a session.json is written,
    // the listings leave such a folder out.
    criar_pasta(pasta);
    const QString caminho = QDir(pasta).filePath(kPreview);
    core::gravar_arquivo_atomico(caminho, png_bytes);
    return caminho;
}

QString save_preview_png(const QString& base, const QString& nome, const QString& session_id,
                         const QString& origem) {
    QFile f(origem);
    if (!QFileInfo(origem).isFile() || !f.open(QIODevice::ReadOnly)) {
        throw ErroArquivo(QStringLiteral("não foi possível ler %1").arg(origem).toStdString());
    }
    const QByteArray bytes = f.readAll();
    // Times are taken while the file is open, as QFile::fileTime needs.
    const QDateTime modificado = f.fileTime(QFileDevice::FileModificationTime);
    const QDateTime acessado = f.fileTime(QFileDevice::FileAccessTime);
    // Closed before the write, so `origem` may be the session's own preview.png: its bytes are
    // already in memory and no handle stands in the way of the replacement.
    f.close();

    const QString caminho = save_preview_png(base, nome, session_id, bytes);
    // The copy keeps the original's times, as a file copy would.
    QFile copia(caminho);
    // ReadWrite keeps the content just written, where WriteOnly alone would empty it. If the file
    // cannot be opened, the copy stays valid with the time of its own writing.
    if (copia.open(QIODevice::ReadWrite)) {
        if (modificado.isValid()) copia.setFileTime(modificado, QFileDevice::FileModificationTime);
        if (acessado.isValid()) copia.setFileTime(acessado, QFileDevice::FileAccessTime);
    }
    return caminho;
}

QString clinic_config_path(const QString& base) {
    const QString caminho = QDir(data_root(base)).filePath(QStringLiteral("config_clinica.json"));
    // An existing file is left as it is, even when its content cannot be parsed.
    if (!QFileInfo::exists(caminho)) core::gravar_arquivo_atomico(caminho, QByteArrayLiteral("{}"));
    return caminho;
}

Json load_clinic_config(const QString& base) {
    try {
        // Reading goes through clinic_config_path, so a first load also creates the file with
        // "{}".
        auto cfg = core::ler_objeto_json(clinic_config_path(base));
        return cfg ? std::move(*cfg) : Json::object();
    } catch (const std::exception&) {
        return Json::object();
    }
}

QString save_clinic_config(const QString& base, const Json& cfg) {
    // Built directly, since clinic_config_path would first write a "{}" that is replaced at once.
    const QString caminho = QDir(data_root(base)).filePath(QStringLiteral("config_clinica.json"));
    core::gravar_json_atomico(caminho, cfg.is_null() ? Json::object() : cfg);
    return caminho;
}

}  // namespace storage
