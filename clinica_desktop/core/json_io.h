#pragma once

#include "clinica_desktop/plataforma/arquivos.h"

#include <QByteArray>
#include <QString>
#include <functional>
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

// A failure the user can act on, with the message the user reads (mensagem()); what() keeps
// the detail for the log.
class ErroParaUsuario : public ErroArquivo {
public:
    ErroParaUsuario(QString mensagem, const std::string& detalhe)
        : ErroArquivo(detalhe), m_mensagem(std::move(mensagem)) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// What the user reads for a write the system refused for a reason the user can act on (a full
// disk, a folder out of reach, no permission); empty for any other reason.
QString mensagem_erro_sistema(plataforma::TipoErro tipo);

// Raises the exception of a failed write: ErroParaUsuario when the user can act on the reason,
// ErroArquivo otherwise. The detail gets the system's own text after a colon.
[[noreturn]] void lancar_erro_de_gravacao(const QString& detalhe, const plataforma::ErroSistema& erro);

// The two file-system steps every write of the store relies on: creating a file only when the
// name is free (locks, temporary files) and replacing a file by another in one step. Tests
// replace them to act out a network share that does not honour them; empty members stand for
// the system's own. Set while no write is running.
struct PrimitivasArquivo {
    std::function<bool(const QString& caminho, const QByteArray& bytes, bool sincronizar,
                       plataforma::ErroSistema& erro)>
        criar_novo;
    std::function<bool(const QString& origem, const QString& destino, plataforma::ErroSistema& erro)> substituir;
};
void definir_primitivas_arquivo(PrimitivasArquivo primitivas);
// The steps as currently set (the system's own unless a test replaced them).
bool criar_arquivo_novo(const QString& caminho, const QByteArray& bytes, bool sincronizar,
                        plataforma::ErroSistema& erro);
bool substituir_arquivo(const QString& origem, const QString& destino, plataforma::ErroSistema& erro);

// ---- links inside the data tree ----------------------------------------------------------
//
// Anyone who can write into a shared data folder could put a symbolic link where a patient's
// folder or record belongs, and make the program write patient data (or overwrite a file)
// anywhere the link points. So nothing is written, renamed or copied through a link inside the
// data tree: below a protected folder (the data folders and the backup folder), every folder
// on the way and the file itself must be real entries. Above a protected folder links are
// fine (a home folder that is a link, a share mounted through one). The file a write names is
// never followed when it is a link, wherever it is.

// Adds `pasta` (an absolute path) to the folders whose insides are kept free of links.
void proteger_pasta(const QString& pasta);

// The first link on the way to `caminho`: the folders below the protected folder that holds it
// and the entry itself (only the entry when no protected folder holds it). Empty when none.
QString atalho_no_caminho(const QString& caminho);

// What the user reads when a write is refused because of a link.
QString mensagem_atalho();

// Raises ErroParaUsuario (mensagem_atalho()) when a link is on the way to `caminho`;
// `acao` says what was not done, for the log ("gravar", "criar a pasta").
void recusar_atalho(const QString& caminho, const QString& acao);

// For readers and lists: whether `caminho` has to be skipped because a link is on its way. The
// first time for each link this run, a line goes to the log.
bool ignorar_atalho(const QString& caminho);
// The same for a link already found (a listing that saw it): logs once and returns.
void avisar_atalho_ignorado(const QString& atalho);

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

// Reads and parses a JSON file. nullopt when the file is missing, unreadable or not JSON, or
// when a link is on its way in the data tree (see ignorar_atalho).
std::optional<Json> ler_json(const QString& caminho);

// Like ler_json, but only a JSON object counts; anything else gives nullopt.
std::optional<Json> ler_objeto_json(const QString& caminho);

// Serialises the way every file of the program is written: UTF-8, non-ASCII characters
// as they are, two-space indentation, keys in their order, no newline at the end.
QByteArray serializar_json(const Json& valor);

// Replaces `caminho` atomically: the bytes go to a temporary file beside it, which is
// flushed, synced and renamed over the old one, and the folder is synced after the rename.
// The new file is readable by its owner only on Linux and macOS (0600). A link on the way
// (see atalho_no_caminho) refuses the write with ErroParaUsuario before anything is touched.
// On any failure the old file is left as it was, no temporary file stays behind and ErroArquivo
// is raised (ErroParaUsuario for a full disk, a folder out of reach or a refused permission).
// Temporary files left in the folder by writes that were killed are removed first.
// `antes_de_substituir`, when given, runs after the new bytes reached the disk and right before
// the rename: an exception it raises stops the write (the old file stays) and passes through.
void gravar_arquivo_atomico(const QString& caminho, const QByteArray& bytes,
                            const std::function<void()>& antes_de_substituir = {});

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

// Text of a JSON value that can only be text (a patient's `nome`): a string as it is; anything
// else (missing, null, a number, a list) counts as absent and gives empty text.
QString so_texto_json(const Json& obj, const char* chave);

}  // namespace core
