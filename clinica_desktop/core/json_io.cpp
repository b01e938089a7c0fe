#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/caminho_plataforma.h"

#include "clinica_desktop/plataforma/arquivos.h"
#include "clinica_desktop/plataforma/processos.h"
#include "comum/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <iterator>
#include <mutex>
#include <vector>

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
    if (ignorar_atalho(caminho)) return std::nullopt;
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

namespace {

#ifdef _WIN32
constexpr Qt::CaseSensitivity kCasoNomes = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kCasoNomes = Qt::CaseSensitive;
#endif

struct PastasProtegidas {
    std::mutex trava;
    std::vector<QString> pastas;  // absolute and clean, without a final "/"
    QSet<QString> avisados;       // links already named in the log this run
};

PastasProtegidas& protegidas() {
    static PastasProtegidas p;
    return p;
}

QString limpo(const QString& caminho) { return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath()); }

}  // namespace

void proteger_pasta(const QString& pasta) {
    if (pasta.isEmpty()) return;
    QString p = limpo(pasta);
    while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    PastasProtegidas& pp = protegidas();
    const std::lock_guard<std::mutex> g(pp.trava);
    for (const QString& q : pp.pastas)
        if (q.compare(p, kCasoNomes) == 0) return;
    pp.pastas.push_back(p);
}

QString atalho_no_caminho(const QString& caminho) {
    if (caminho.isEmpty()) return {};
    const QString alvo = limpo(caminho);
    // The deepest protected folder that holds the path: every entry below it is looked at.
    qsizetype inicio = -1;
    {
        PastasProtegidas& pp = protegidas();
        const std::lock_guard<std::mutex> g(pp.trava);
        for (const QString& p : pp.pastas) {
            const bool dentro = alvo.compare(p, kCasoNomes) == 0 ||
                                (alvo.startsWith(p, kCasoNomes) && (p.endsWith(u'/') || alvo.at(p.size()) == u'/'));
            if (dentro && p.size() > inicio) inicio = p.size();
        }
    }
    if (inicio >= 0) {
        for (qsizetype barra = alvo.indexOf(u'/', inicio + 1); barra > 0; barra = alvo.indexOf(u'/', barra + 1)) {
            const QString nivel = alvo.left(barra);
            if (plataforma::eh_atalho(caminho_plataforma(nivel))) return nivel;
        }
    }
    // The entry itself, wherever it is (the protected folder itself may be a link).
    if (inicio != alvo.size() && plataforma::eh_atalho(caminho_plataforma(alvo))) return alvo;
    return {};
}

QString mensagem_atalho() {
    return QStringLiteral("Nada foi gravado: dentro da pasta de dados há um atalho (link simbólico) no lugar de uma "
                          "pasta ou de um arquivo, e os dados iriam parar fora dela. Por segurança, o programa não "
                          "grava através de atalhos. Peça a quem cuida dos computadores da clínica para remover o "
                          "atalho da pasta de dados.");
}

namespace {

plataforma::ErroSistema erro_atalho(const QString& atalho) {
    plataforma::ErroSistema e;
    e.tipo = plataforma::TipoErro::atalho;
    e.texto = QStringLiteral("%1 é um atalho (link simbólico)").arg(atalho).toStdString();
    return e;
}

}  // namespace

void recusar_atalho(const QString& caminho, const QString& acao) {
    const QString atalho = atalho_no_caminho(caminho);
    if (atalho.isEmpty()) return;
    comum::log_linha(QStringLiteral("[DADOS] Gravação recusada: %1 passa pelo atalho %2")
                         .arg(QDir::toNativeSeparators(caminho), QDir::toNativeSeparators(atalho)));
    lancar_erro_de_gravacao(QStringLiteral("não foi possível %1 %2").arg(acao, caminho), erro_atalho(atalho));
}

void avisar_atalho_ignorado(const QString& atalho) {
    {
        PastasProtegidas& pp = protegidas();
        const std::lock_guard<std::mutex> g(pp.trava);
        if (pp.avisados.contains(atalho)) return;
        pp.avisados.insert(atalho);
    }
    comum::log_linha(QStringLiteral("[DADOS] Atalho (link simbólico) ignorado na pasta de dados: %1")
                         .arg(QDir::toNativeSeparators(atalho)));
}

bool ignorar_atalho(const QString& caminho) {
    const QString atalho = atalho_no_caminho(caminho);
    if (atalho.isEmpty()) return false;
    avisar_atalho_ignorado(atalho);
    return true;
}

QString mensagem_erro_sistema(plataforma::TipoErro tipo) {
    switch (tipo) {
    case plataforma::TipoErro::atalho:
        return mensagem_atalho();
    case plataforma::TipoErro::em_uso:
        return QStringLiteral("O arquivo está aberto em outro computador ou programa e não pôde ser substituído. "
                              "Espere um momento e tente de novo (se continuar, feche o arquivo onde ele estiver "
                              "aberto); nada foi alterado.");
    case plataforma::TipoErro::sem_espaco:
        return QStringLiteral("Não há espaço livre no disco onde ficam os dados da clínica. Libere espaço (ou "
                              "peça a quem cuida do servidor) e tente de novo; nada foi alterado.");
    case plataforma::TipoErro::inacessivel:
        return QStringLiteral("A pasta de dados não está acessível: a rede caiu ou a pasta compartilhada foi "
                              "desconectada. Verifique a conexão com o servidor e tente de novo; nada foi alterado.");
    case plataforma::TipoErro::sem_permissao:
        return QStringLiteral("Este computador não tem permissão para gravar na pasta de dados. Verifique as "
                              "permissões da pasta compartilhada e tente de novo; nada foi alterado.");
    default:
        return {};
    }
}

void lancar_erro_de_gravacao(const QString& detalhe, const plataforma::ErroSistema& erro) {
    const QString texto = QStringLiteral("%1: %2").arg(detalhe, QString::fromUtf8(erro.texto.c_str()));
    const QString mensagem = mensagem_erro_sistema(erro.tipo);
    if (!mensagem.isEmpty()) throw ErroParaUsuario(mensagem, texto.toStdString());
    throw ErroArquivo(texto.toStdString());
}

namespace {

// Paths as the platform layer takes them: UTF-8 on Windows, the system's bytes elsewhere.
std::string nome_nativo(const QString& caminho) {
#ifdef _WIN32
    return caminho.toUtf8().toStdString();
#else
    return QFile::encodeName(caminho).toStdString();
#endif
}

PrimitivasArquivo& primitivas() {
    static PrimitivasArquivo p;
    return p;
}

}  // namespace

void definir_primitivas_arquivo(PrimitivasArquivo p) { primitivas() = std::move(p); }

std::string caminho_plataforma(const QString& caminho) { return nome_nativo(caminho); }

QString de_caminho_plataforma(const std::string& caminho) {
#ifdef _WIN32
    return QString::fromStdString(caminho);
#else
    return QFile::decodeName(caminho.c_str());
#endif
}

bool criar_arquivo_novo(const QString& caminho, const QByteArray& bytes, bool sincronizar,
                        plataforma::ErroSistema& erro) {
    if (const QString atalho = atalho_no_caminho(caminho); !atalho.isEmpty()) {
        erro = erro_atalho(atalho);
        return false;
    }
    if (primitivas().criar_novo) return primitivas().criar_novo(caminho, bytes, sincronizar, erro);
    return plataforma::criar_arquivo_novo(nome_nativo(caminho), bytes.constData(),
                                          static_cast<std::size_t>(bytes.size()), sincronizar, erro);
}

bool substituir_arquivo(const QString& origem, const QString& destino, plataforma::ErroSistema& erro) {
    // Looked at again right before the move: a link put in place while the new version was
    // being written is not written through either.
    for (const QString& c : {origem, destino}) {
        if (const QString atalho = atalho_no_caminho(c); !atalho.isEmpty()) {
            erro = erro_atalho(atalho);
            return false;
        }
    }
    // A replace refused because the old file is open elsewhere (another computer of a shared
    // folder reading it, an antivirus) usually works a moment later: tried again for about a
    // second, then reported as such.
    static constexpr unsigned long kEsperasMs[] = {10, 20, 40, 80, 150, 250, 450};
    for (std::size_t vez = 0;; ++vez) {
        const bool ok = primitivas().substituir
                            ? primitivas().substituir(origem, destino, erro)
                            : plataforma::substituir_arquivo(nome_nativo(origem), nome_nativo(destino), erro);
        if (ok) return true;
        if (erro.tipo != plataforma::TipoErro::em_uso || vez == std::size(kEsperasMs)) {
            if (erro.tipo == plataforma::TipoErro::em_uso)
                comum::log_linha(QStringLiteral("[DADOS] %1 continua aberto em outro lugar após %2 tentativas de substituí-lo")
                                     .arg(QDir::toNativeSeparators(destino))
                                     .arg(vez + 1));
            return false;
        }
        QThread::msleep(kEsperasMs[vez]);
    }
}

void gravar_arquivo_atomico(const QString& caminho, const QByteArray& bytes,
                            const std::function<void()>& antes_de_substituir) {
    // A link is never written through, nor a folder reached through one: the write is refused
    // before anything in that folder is touched.
    recusar_atalho(caminho, QStringLiteral("gravar"));
    const QFileInfo destino(caminho);
    const QDir pasta = destino.absoluteDir();
    auto falha = [&](const char* modelo, const QString& motivo) {
        return ErroArquivo(QString::fromUtf8(modelo).arg(caminho, motivo).toStdString());
    };
    if (!pasta.exists()) {
        plataforma::ErroSistema sumiu;
        sumiu.tipo = plataforma::TipoErro::inacessivel;
        sumiu.texto = "a pasta não existe";
        lancar_erro_de_gravacao(QStringLiteral("não foi possível gravar %1").arg(caminho), sumiu);
    }
    if (destino.isDir()) throw falha("não foi possível gravar %1: %2", QStringLiteral("é uma pasta"));
    limpar_temporarios(pasta);

    // The new content goes to a file of its own beside the old one, reaches the disk, and only
    // then takes the old one's place: a crash at any moment leaves the old file or the new one.
    // A failed step removes the temporary file again, so a full disk leaves nothing behind.
    const QString temporario = nome_temporario(destino.absoluteFilePath(), QCoreApplication::applicationPid());
    plataforma::ErroSistema erro;
    if (!criar_arquivo_novo(temporario, bytes, true, erro))
        lancar_erro_de_gravacao(QStringLiteral("falha ao gravar %1").arg(caminho), erro);
#ifdef _WIN32
    // The new version keeps the attributes the old one had. Elsewhere it is created readable by
    // its owner only, whatever the old file allowed: patients' data is private.
    if (destino.exists()) QFile::setPermissions(temporario, destino.permissions());
#endif
    try {
        if (antes_de_substituir) antes_de_substituir();
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    if (!substituir_arquivo(temporario, destino.absoluteFilePath(), erro)) {
        QFile::remove(temporario);
        lancar_erro_de_gravacao(QStringLiteral("falha ao gravar %1").arg(caminho), erro);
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

QString so_texto_json(const Json& obj, const char* chave) {
    if (!obj.is_object()) return {};
    const auto it = obj.find(chave);
    if (it == obj.end() || !it->is_string()) return {};
    return qs(it->get<std::string>());
}

}  // namespace core
