#include "clinica_desktop/core/json_io.h"

#include "clinica_desktop/plataforma/arquivos.h"
#include "clinica_desktop/plataforma/processos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

namespace core {

namespace {

// True when the brackets outside strings never nest deeper than `limite`. Runs before the
// parser so a deep value is never built: the parser itself copes, but the value it returns
// could not be copied, written or freed without recursing once per level.
bool profundidade_aceita(const char* p, const char* fim, int limite) {
    int nivel = 0;
    bool em_texto = false;
    for (; p != fim; ++p) {
        const char c = *p;
        if (em_texto) {
            if (c == '\\') {
                if (++p == fim) break;
            } else if (c == '"') {
                em_texto = false;
            }
        } else if (c == '"') {
            em_texto = true;
        } else if (c == '[' || c == '{') {
            if (++nivel > limite) return false;
        } else if (c == ']' || c == '}') {
            --nivel;
        }
    }
    return true;
}

}  // namespace

Json analisar_json(const char* inicio, const char* fim) {
    if (!profundidade_aceita(inicio, fim, kProfundidadeMaxima)) {
        throw ErroJson("JSON aninhado em mais de " + std::to_string(kProfundidadeMaxima) + " níveis");
    }
    try {
        return Json::parse(inicio, fim);
    } catch (const Json::exception& e) {
        throw ErroJson(e.what());
    }
}

Json analisar_json(const QByteArray& bytes) {
    return analisar_json(bytes.constData(), bytes.constData() + bytes.size());
}

std::optional<Json> analisar_json_opcional(const QByteArray& bytes) {
    const char* inicio = bytes.constData();
    const char* fim = inicio + bytes.size();
    if (!profundidade_aceita(inicio, fim, kProfundidadeMaxima)) return std::nullopt;
    Json j = Json::parse(inicio, fim, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<Json> ler_json(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return analisar_json_opcional(f.readAll());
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

namespace {

// The writer's temporary files are named "<file>.gravando.<computer>.<process>.<random>", so
// one left by a write that was killed is recognised as such, and so is the process that made it.
const QString kMarcaTemporaria = QStringLiteral(".gravando.");

// A temporary file this old is abandoned whoever made it: a write takes well under a second.
constexpr qint64 kAbandonoSegundos = 60;

// Whether the temporary file `nome` was left behind by a write that can no longer finish:
// older than a minute, or made on this computer by a process that has ended.
bool temporario_abandonado(const QFileInfo& info) {
    const QString nome = info.fileName();
    const qsizetype marca = nome.lastIndexOf(kMarcaTemporaria);
    if (marca <= 0) return false;
    const qint64 idade = info.lastModified().secsTo(QDateTime::currentDateTime());
    if (idade > kAbandonoSegundos) return true;
    const QStringList partes = nome.mid(marca + kMarcaTemporaria.size()).split(u'.');
    if (partes.size() != 3 || partes[0] != nome_computador()) return false;
    bool ok = false;
    const qint64 pid = partes[1].toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) return false;
    return !plataforma::processo_existe(pid);
}

// Removes the abandoned temporary files of `pasta`. Best effort: a file that cannot be removed
// now is tried again at the next write there.
void limpar_temporarios(const QDir& pasta) {
    const QStringList filtro{QStringLiteral("*") + kMarcaTemporaria + QStringLiteral("*")};
    for (const QFileInfo& info : pasta.entryInfoList(filtro, QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporario_abandonado(info)) QFile::remove(info.absoluteFilePath());
    }
}

}  // namespace

const QString& nome_computador() {
    static const QString nome = [] {
        QString n;
        for (const QChar c : QSysInfo::machineHostName()) n += c.isLetterOrNumber() && c.unicode() < 128 ? c : u'_';
        return n.isEmpty() ? QStringLiteral("computador") : n;
    }();
    return nome;
}

QString nome_temporario(const QString& caminho, qint64 pid) {
    return caminho + kMarcaTemporaria + nome_computador() + u'.' + QString::number(pid) + u'.' +
           QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
}

void gravar_arquivo_atomico(const QString& caminho, const QByteArray& bytes) {
    // A link is written through to the file it names, which keeps being a link's target.
    const QFileInfo link(caminho);
    const QFileInfo destino(link.isSymLink() ? link.symLinkTarget() : caminho);
    const QDir pasta = destino.absoluteDir();
    auto falha = [&](const char* modelo, const QString& motivo) {
        return ErroArquivo(QString::fromUtf8(modelo).arg(caminho, motivo).toStdString());
    };
    if (!pasta.exists()) throw falha("não foi possível gravar %1: %2", QStringLiteral("a pasta não existe"));
    if (destino.isDir()) throw falha("não foi possível gravar %1: %2", QStringLiteral("é uma pasta"));
    limpar_temporarios(pasta);

    // The new content goes to a file of its own beside the old one, reaches the disk, and only
    // then takes the old one's place: a crash at any moment leaves the old file or the new one.
    QFile temporario(nome_temporario(destino.absoluteFilePath(), QCoreApplication::applicationPid()));
    if (!temporario.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw falha("não foi possível gravar %1: %2", temporario.errorString());
    const bool gravado = temporario.write(bytes) == bytes.size() && temporario.flush() &&
                         plataforma::sincronizar_descritor(temporario.handle());
    const QString erro_gravacao = temporario.errorString();
    temporario.close();
    // The new version keeps the permissions the old one had.
    if (destino.exists()) temporario.setPermissions(destino.permissions());
    if (!gravado) {
        temporario.remove();
        throw falha("falha ao gravar %1: %2", erro_gravacao);
    }
    std::string erro;
    if (!plataforma::substituir_arquivo(QFile::encodeName(temporario.fileName()).toStdString(),
                                        QFile::encodeName(destino.absoluteFilePath()).toStdString(), erro)) {
        temporario.remove();
        throw falha("falha ao gravar %1: %2", QString::fromLocal8Bit(erro.c_str()));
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
