#include "clinica_desktop/core/json_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace core {

std::optional<Json> ler_json(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray dados = f.readAll();
    Json j = Json::parse(dados.constBegin(), dados.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<Json> ler_objeto_json(const QString& caminho) {
    auto j = ler_json(caminho);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

QByteArray serializar_json(const Json& valor) {
    const std::string s = valor.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

void gravar_arquivo_atomico(const QString& caminho, const QByteArray& bytes) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) {
        throw ErroArquivo(QStringLiteral("não foi possível gravar %1: %2")
                              .arg(caminho, f.errorString())
                              .toStdString());
    }
    if (f.write(bytes) != bytes.size()) {
        const QString erro = f.errorString();
        f.cancelWriting();
        throw ErroArquivo(QStringLiteral("falha ao gravar %1: %2").arg(caminho, erro).toStdString());
    }
    // commit() flushes, syncs to disk and renames the temporary file over the old one.
    if (!f.commit()) {
        throw ErroArquivo(QStringLiteral("falha ao gravar %1: %2")
                              .arg(caminho, f.errorString())
                              .toStdString());
    }
}

void gravar_json_atomico(const QString& caminho, const Json& valor) {
    gravar_arquivo_atomico(caminho, serializar_json(valor));
}

QString texto_json(const Json& obj, const char* chave) {
    if (!obj.is_object()) return {};
    const auto it = obj.find(chave);
    if (it == obj.end() || it->is_null()) return {};
    if (it->is_string()) return qs(it->get<std::string>());
    return qs(it->dump());
}

}  // namespace core
