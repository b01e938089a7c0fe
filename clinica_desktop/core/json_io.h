#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace core {

using Json = nlohmann::ordered_json;

// Raised by store writers and folder creation; the text is ready for a log line.
class ErroArquivo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deepest nesting of arrays and objects a file may have. Nothing the program writes comes
// near it; a deeper file is taken as unreadable, because copying, writing or freeing such a
// value recurses once per level and would overflow the stack.
inline constexpr int kProfundidadeMaxima = 256;

// Raised by analisar_json for bytes that are not JSON or are nested too deeply.
class ErroJson : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses JSON text. Raises ErroJson (text ready for a log line) when the bytes are not JSON or
// nest arrays and objects deeper than kProfundidadeMaxima.
Json analisar_json(const char* inicio, const char* fim);
Json analisar_json(const QByteArray& bytes);
// Like analisar_json, but nullopt instead of raising.
std::optional<Json> analisar_json_opcional(const QByteArray& bytes);

// Reads and parses a JSON file. nullopt when the file is missing, unreadable or not JSON.
std::optional<Json> ler_json(const QString& caminho);

// Like ler_json, but only a JSON object counts; anything else gives nullopt.
std::optional<Json> ler_objeto_json(const QString& caminho);

// Serialises the way every file of the program is written: UTF-8, non-ASCII characters
// as they are, two-space indentation, keys in their order, no newline at the end.
QByteArray serializar_json(const Json& valor);

// Replaces `caminho` atomically: the bytes go to a temporary file beside it, which is
// flushed, synced and renamed over the old one, and the folder is synced after the rename.
// On any failure the old file is left as it was and ErroArquivo is raised. Temporary files
// left in the folder by writes that were killed are removed first.
void gravar_arquivo_atomico(const QString& caminho, const QByteArray& bytes);

// This computer's name as it goes into a file name: ASCII letters and digits, "_" for the rest.
const QString& nome_computador();

// Name of a temporary file the writer makes for `caminho` in process `pid` of this computer:
// "<caminho>.gravando.<computer>.<pid>.<random>".
QString nome_temporario(const QString& caminho, qint64 pid);

// gravar_arquivo_atomico of serializar_json(valor).
void gravar_json_atomico(const QString& caminho, const Json& valor);

// Helpers between Qt text and JSON strings.
inline std::string u8(const QString& s) { return s.toStdString(); }
inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// Text of a JSON value that should be text: strings as they are, null/missing as empty,
// numbers and booleans in their JSON form.
QString texto_json(const Json& obj, const char* chave);

}  // namespace core
