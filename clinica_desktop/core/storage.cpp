#include "clinica_desktop/core/storage.h"

#include "clinica_desktop/core/caminho_plataforma.h"
#include "clinica_desktop/plataforma/abridor.h"
#include "clinica_desktop/plataforma/arquivos.h"
#include "comum/log.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringView>
#include <QSet>
#include <QTemporaryFile>
#include <QUuid>
#include <algorithm>
#include <map>
#include <mutex>

namespace storage {

namespace {

QString juntar(const QString& a, const QString& b) { return QDir(a).filePath(b); }

QString u32_para_qs(char32_t c) { return QString::fromUcs4(&c, 1); }

bool eh_cased(char32_t c) {
    const auto cat = QChar::category(c);
    return cat == QChar::Letter_Uppercase || cat == QChar::Letter_Lowercase ||
           cat == QChar::Letter_Titlecase;
}

}  // namespace

void criar_pasta(const QString& caminho) {
    // A folder reached through a link inside the data tree would put the patient's files
    // wherever the link points.
    core::recusar_atalho(caminho, QStringLiteral("criar a pasta"));
    QFileInfo info(caminho);
    if (info.isDir()) return;
    if (info.exists()) {
        throw ErroArquivo(
            QStringLiteral("não foi possível criar a pasta %1: já existe um arquivo com esse nome")
                .arg(caminho)
                .toStdString());
    }
    // The missing folders, from the deepest one that exists down, each open to its owner only.
    QStringList faltam;
    for (QString atual = QDir::cleanPath(info.absoluteFilePath()); !QFileInfo::exists(atual);) {
        faltam.prepend(atual);
        const QString pai = QFileInfo(atual).absolutePath();
        if (pai == atual) break;
        atual = pai;
    }
    for (const QString& p : std::as_const(faltam)) {
        plataforma::ErroSistema erro;
        // Made at the same moment by another writer: fine, as long as it is a real folder.
        if (!plataforma::criar_pasta_privada(core::caminho_plataforma(p), erro) &&
            !(erro.tipo == plataforma::TipoErro::ja_existe && QFileInfo(p).isDir()))
            break;
    }
    core::recusar_atalho(caminho, QStringLiteral("criar a pasta"));
    if (!QFileInfo(caminho).isDir()) {
        throw ErroArquivo(QStringLiteral("não foi possível criar a pasta %1").arg(caminho).toStdString());
    }
}

QString resource_path(const QString& base, const QStringList& partes) {
    QString caminho = QDir(base).absolutePath();
    for (const QString& p : partes) caminho = juntar(caminho, p);
    return QDir::cleanPath(caminho);
}

namespace {

const QString kDadosLocal = QStringLiteral("dados_local");

// Can a file be created in `pasta`? Tried for real (the file is removed at once): permission
// bits do not tell it on every system (Windows access lists, read-only mounts).
bool aceita_arquivo(const QString& pasta) {
    if (!QFileInfo(pasta).isDir()) return false;
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".teste_gravacao_XXXXXX")));
    return teste.open();
}

// The mark the Debian package and the Windows installer place beside the program.
bool copia_instalada(const QString& base) {
    return QFileInfo::exists(QDir(base).filePath(QStringLiteral("instalado.txt")));
}

// May the program keep its data in this resource base? Yes when it can write into the base
// folder (to create dados_local) or into a dados_local already there. A base that does not
// exist yet counts as writable: creating it is the first write, and its failure is reported
// there as before.
bool base_gravavel(const QString& base) {
    if (!QFileInfo::exists(base)) return true;
    return aceita_arquivo(base) || aceita_arquivo(QDir(base).filePath(kDadosLocal));
}

// The decision per resource base, kept for the whole run: the only state the store holds, a
// record of a choice that must not change while the program works on its data. `padrao` is
// the default root; `efetiva` the one in use (the chosen folder, when there is one), decided
// the first time it is asked for.
struct Decisao {
    RaizDados padrao;
    std::optional<RaizDados> efetiva;
};
struct RaizesDecididas {
    std::mutex trava;
    std::map<QString, Decisao> por_base;
};

const QString kArquivoEscolha = QStringLiteral("este_computador.json");

// A folder stored in este_computador.json of a default root under `chave`; empty when none.
QString ler_escolha(const QString& raiz_padrao, const char* chave = "pasta_dados") {
    const auto j = core::ler_objeto_json(QDir(raiz_padrao).filePath(QStringLiteral("config/") + kArquivoEscolha));
    if (!j) return {};
    const QString p = core::texto_json(*j, chave).trimmed();
    return p.isEmpty() ? QString() : QDir::cleanPath(p);
}

RaizesDecididas& raizes_decididas() {
    static RaizesDecididas r;
    return r;
}

}  // namespace

RaizDados escolher_raiz_dados(const QString& base, bool gravavel, const QString& pasta_usuario) {
    if (gravavel || pasta_usuario.isEmpty())
        return {resource_path(base, {kDadosLocal}), ModoDados::Portatil};
    return {QDir::cleanPath(QDir(pasta_usuario).absoluteFilePath(kDadosLocal)), ModoDados::PastaDoUsuario};
}

namespace {

// The entry of `chave`, its default root decided when missing. Called with the lock held.
Decisao& decisao(RaizesDecididas& r, const QString& chave) {
    auto it = r.por_base.find(chave);
    if (it == r.por_base.end()) {
        // An installed copy never keeps its data beside the program, even where it could write.
        const bool gravavel = !copia_instalada(chave) && base_gravavel(chave);
        // The user's folder is looked up only when it is needed.
        const QString pasta_usuario =
            gravavel ? QString() : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        it = r.por_base.emplace(chave, Decisao{escolher_raiz_dados(chave, gravavel, pasta_usuario), {}}).first;
        core::proteger_pasta(it->second.padrao.caminho);
    }
    return it->second;
}

}  // namespace

RaizDados raiz_dados(const QString& base) {
    RaizesDecididas& r = raizes_decididas();
    const std::lock_guard<std::mutex> trava(r.trava);
    Decisao& d = decisao(r, resource_path(base));
    if (!d.efetiva) {
        const QString escolhida = ler_escolha(d.padrao.caminho);
        d.efetiva = escolhida.isEmpty() ? d.padrao : RaizDados{escolhida, ModoDados::PastaEscolhida};
        core::proteger_pasta(d.efetiva->caminho);
    }
    return *d.efetiva;
}

RaizDados raiz_local(const QString& base) {
    RaizesDecididas& r = raizes_decididas();
    const std::lock_guard<std::mutex> trava(r.trava);
    return decisao(r, resource_path(base)).padrao;
}

void definir_raiz_dados(const QString& base, const RaizDados& raiz) {
    RaizesDecididas& r = raizes_decididas();
    const std::lock_guard<std::mutex> trava(r.trava);
    const RaizDados limpa{QDir::cleanPath(raiz.caminho), raiz.modo};
    core::proteger_pasta(limpa.caminho);
    if (raiz.modo == ModoDados::PastaEscolhida) {
        decisao(r, resource_path(base)).efetiva = limpa;
    } else {
        r.por_base.insert_or_assign(resource_path(base), Decisao{limpa, limpa});
    }
}

QString config_local(const QString& base) {
    const QString p = juntar(raiz_local(base).caminho, QStringLiteral("config"));
    criar_pasta(p);
    return p;
}

namespace {

// Stores one key of este_computador.json, keeping the others.
std::optional<QString> gravar_escolha(const QString& base, const char* chave, const QString& valor) {
    try {
        const QString arquivo = juntar(config_local(base), kArquivoEscolha);
        core::Json escolhas = core::ler_objeto_json(arquivo).value_or(core::Json::object());
        escolhas[chave] = valor.isEmpty() ? core::Json() : core::Json(core::u8(valor));
        core::gravar_json_atomico(arquivo, escolhas);
    } catch (const std::exception& e) {
        return QStringLiteral("Não foi possível guardar a escolha neste computador: %1").arg(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

}  // namespace

QString arquivo_pasta_escolhida(const QString& base) {
    return juntar(juntar(raiz_local(base).caminho, QStringLiteral("config")), kArquivoEscolha);
}

QString pasta_escolhida(const QString& base) { return ler_escolha(raiz_local(base).caminho); }

std::optional<QString> problema_pasta_dados(const QString& pasta) {
    if (pasta.trimmed().isEmpty()) return QStringLiteral("Informe a pasta de dados.");
    const QFileInfo info(pasta);
    if (!info.exists()) return QStringLiteral("A pasta %1 não existe ou não está acessível.").arg(QDir::toNativeSeparators(pasta));
    if (!info.isDir()) return QStringLiteral("%1 não é uma pasta.").arg(QDir::toNativeSeparators(pasta));
    if (!aceita_arquivo(pasta))
        return QStringLiteral("Não é possível gravar na pasta %1.").arg(QDir::toNativeSeparators(pasta));
    return std::nullopt;
}

std::optional<QString> escolher_pasta_dados(const QString& base, const QString& pasta) {
    const QString padrao = raiz_local(base).caminho;
    QString limpa = pasta.trimmed().isEmpty() ? QString() : QDir::cleanPath(QDir(pasta.trimmed()).absolutePath());
    if (limpa == QDir::cleanPath(padrao)) limpa.clear();
    if (!limpa.isEmpty()) {
        if (auto problema = problema_pasta_dados(limpa)) return problema;
    }
    return gravar_escolha(base, "pasta_dados", limpa);
}

QString pasta_copias(const QString& base) { return ler_escolha(raiz_local(base).caminho, "pasta_copias"); }

std::optional<QString> escolher_pasta_copias(const QString& base, const QString& pasta) {
    const QString limpa = pasta.trimmed().isEmpty() ? QString() : QDir::cleanPath(QDir(pasta.trimmed()).absolutePath());
    if (!limpa.isEmpty()) {
        if (auto problema = problema_pasta_dados(limpa)) return problema;
        // Copies inside the data folder would be copied again by every later copy.
        const QString dados = QDir::cleanPath(raiz_dados(base).caminho);
        if (limpa == dados || limpa.startsWith(dados + u'/'))
            return QStringLiteral("A pasta das cópias não pode ficar dentro da pasta de dados.");
    }
    return gravar_escolha(base, "pasta_copias", limpa);
}

QString caminho_dados(const QString& base, const QStringList& partes) {
    QString caminho = raiz_dados(base).caminho;
    for (const QString& p : partes) caminho = juntar(caminho, p);
    return QDir::cleanPath(caminho);
}

namespace {

const QString kMarca = QStringLiteral("identificacao_clinica.json");
const char* const kMarcasLembradas = "marcas_pastas";

// The id this computer remembers for the data folder `pasta`; empty when it never wrote there.
QString id_lembrado(const QString& base, const QString& pasta) {
    const auto j = core::ler_objeto_json(arquivo_pasta_escolhida(base));
    if (!j) return {};
    const auto m = j->find(kMarcasLembradas);
    if (m == j->end() || !m->is_object()) return {};
    return core::texto_json(*m, core::u8(QDir::cleanPath(pasta)).c_str());
}

// Best effort: a computer that cannot store it only loses the check of a later missing marker.
void lembrar_id(const QString& base, const QString& pasta, const QString& id) {
    try {
        const QString arquivo = QDir(config_local(base)).filePath(kArquivoEscolha);
        core::Json escolhas = core::ler_objeto_json(arquivo).value_or(core::Json::object());
        core::Json& marcas = escolhas[kMarcasLembradas];
        if (!marcas.is_object()) marcas = core::Json::object();
        marcas[core::u8(QDir::cleanPath(pasta))] = core::u8(id);
        core::gravar_json_atomico(arquivo, escolhas);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[DADOS] Não foi possível guardar a identificação da pasta de dados: %1")
                             .arg(QString::fromUtf8(e.what())));
    }
}

QString mensagem_sem_marca(const QString& pasta) {
    return QStringLiteral(
               "A pasta de dados %1 não tem mais o arquivo %2, que este computador já encontrou nela: ela não é a "
               "pasta da clínica ou a pasta compartilhada não está conectada. Verifique se o servidor (ou o computador "
               "que compartilha a pasta) está ligado, se a unidade de rede está conectada e se a pasta escolhida em "
               "\"Trocar ambiente\" é a certa. Nada foi gravado.")
        .arg(QDir::toNativeSeparators(pasta), kMarca);
}

// Folders whose marker was found whole in this run: one look at the file per write after that.
std::mutex& trava_marcas() {
    static std::mutex m;
    return m;
}
QSet<QString>& marcas_vistas() {
    static QSet<QString> s;
    return s;
}

void garantir_marca(const QString& base, const QString& pasta) {
    const QString arquivo = QDir(pasta).filePath(kMarca);
    if (QFileInfo(arquivo).isFile()) {
        {
            const std::lock_guard<std::mutex> g(trava_marcas());
            if (marcas_vistas().contains(pasta)) return;
        }
        const QString id = id_da_pasta(pasta);
        if (id.isEmpty()) return;  // being written by another computer: looked at again next time
        const QString lembrado = id_lembrado(base, pasta);
        if (lembrado != id) {
            if (!lembrado.isEmpty())
                comum::log_linha(QStringLiteral("[DADOS] A pasta de dados %1 tem outra identificação (%2, antes %3)")
                                     .arg(QDir::toNativeSeparators(pasta), id, lembrado));
            lembrar_id(base, pasta, id);
        }
        const std::lock_guard<std::mutex> g(trava_marcas());
        marcas_vistas().insert(pasta);
        return;
    }
    {
        const std::lock_guard<std::mutex> g(trava_marcas());
        marcas_vistas().remove(pasta);
    }
    const QString lembrado = id_lembrado(base, pasta);
    if (!lembrado.isEmpty()) {
        comum::log_linha(QStringLiteral("[DADOS] A pasta de dados %1 está sem a marca %2 (%3); nada será gravado")
                             .arg(QDir::toNativeSeparators(pasta), kMarca, lembrado));
        throw PastaDeDadosSemMarca(mensagem_sem_marca(pasta),
                                   QStringLiteral("a pasta de dados %1 está sem %2 (identificação esperada %3)")
                                       .arg(pasta, kMarca, lembrado)
                                       .toStdString());
    }
    // First use of this folder by this computer: the marker is written, unless another computer
    // writes it at the same moment (then its id is the folder's).
    core::Json marca = core::Json::object();
    marca["id"] = core::u8(QUuid::createUuid().toString(QUuid::WithoutBraces));
    marca["criada_em"] = core::u8(_iso_now());
    marca["computador"] = core::u8(core::nome_computador());
    plataforma::ErroSistema erro;
    if (!core::criar_arquivo_novo(arquivo, core::serializar_json(marca), true, erro) &&
        erro.tipo != plataforma::TipoErro::ja_existe)
        core::lancar_erro_de_gravacao(QStringLiteral("não foi possível criar %1").arg(arquivo), erro);
    const QString id = id_da_pasta(pasta);
    if (!id.isEmpty()) lembrar_id(base, pasta, id);
}

// A data folder of this computer made by an older version is open to every account (folders
// 0755, files 0644). On its first use in a run it is closed to the others: the folder itself
// and, once (the folder stays closed afterwards), everything inside it, links left alone. A
// chosen folder (a shared one) keeps the access its administrator gave it.
void fechar_para_outros(const QString& pasta) {
#ifdef _WIN32
    (void)pasta;
#else
    {
        const std::lock_guard<std::mutex> g(trava_marcas());
        static QSet<QString> fechadas;
        if (fechadas.contains(pasta)) return;
        fechadas.insert(pasta);
    }
    const QFile::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFile::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!(QFile::permissions(pasta) & outros)) return;
    int fechados = 0;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // A link's permissions would be set on what it points to.
        if (it.fileInfo().isSymLink()) continue;
        const QFile::Permissions atuais = QFile::permissions(it.filePath());
        if ((atuais & outros) && QFile::setPermissions(it.filePath(), atuais & dono)) ++fechados;
    }
    if (QFile::setPermissions(pasta, dono))
        comum::log_linha(QStringLiteral("[DADOS] A pasta de dados %1 agora só pode ser aberta por este usuário (pastas e "
                                        "arquivos fechados para as outras contas: %2)")
                             .arg(QDir::toNativeSeparators(pasta))
                             .arg(fechados));
#endif
}

}  // namespace

QString nome_marca_pasta() { return kMarca; }

QString id_da_pasta(const QString& pasta) {
    const auto j = core::ler_objeto_json(QDir(pasta).filePath(kMarca));
    return j ? core::texto_json(*j, "id").trimmed() : QString();
}

std::optional<QString> problema_marca_pasta(const QString& base) {
    const RaizDados raiz = raiz_dados(base);
    if (!QFileInfo(raiz.caminho).isDir()) return std::nullopt;  // the missing folder is told apart
    if (QFileInfo(QDir(raiz.caminho).filePath(kMarca)).isFile()) return std::nullopt;
    if (id_lembrado(base, raiz.caminho).isEmpty()) return std::nullopt;
    return mensagem_sem_marca(raiz.caminho);
}

QString data_root(const QString& base) {
    const RaizDados raiz = raiz_dados(base);
    // A chosen folder is never created: when a network share is not mounted, its path may
    // lead to an empty local folder, and the data written there would be split from the
    // clinic's. A mount point that exists but is empty is caught by the marker.
    if (raiz.modo == ModoDados::PastaEscolhida && !QFileInfo(raiz.caminho).isDir())
        throw core::ErroParaUsuario(
            QStringLiteral("A pasta de dados %1 não está acessível. Verifique a rede e se a pasta compartilhada está "
                           "conectada; nada foi gravado.")
                .arg(QDir::toNativeSeparators(raiz.caminho)),
            QStringLiteral("a pasta de dados %1 não está acessível").arg(raiz.caminho).toStdString());
    criar_pasta(raiz.caminho);
    if (raiz.modo != ModoDados::PastaEscolhida) fechar_para_outros(QDir::cleanPath(raiz.caminho));
    garantir_marca(base, QDir::cleanPath(raiz.caminho));
    return raiz.caminho;
}

QString patients_root(const QString& base) {
    const QString p = juntar(data_root(base), QStringLiteral("pacientes"));
    criar_pasta(p);
    return p;
}

QString drafts_root(const QString& base) {
    const QString p = juntar(data_root(base), QStringLiteral("rascunhos"));
    criar_pasta(p);
    return p;
}

QString config_root(const QString& base) {
    const QString p = juntar(data_root(base), QStringLiteral("config"));
    criar_pasta(p);
    return p;
}

QString slugify_name(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("sem_nome");
    const QString nfd = name.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(nfd.size());
    for (char32_t c : nfd.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing) continue;
        const char32_t baixa = QChar::toLower(c);
        if (QChar::isLetterOrNumber(baixa)) {
            out += u32_para_qs(baixa);
        } else if (!out.endsWith(QLatin1Char('_'))) {
            out += QLatin1Char('_');
        }
    }
    while (out.startsWith(QLatin1Char('_'))) out.remove(0, 1);
    while (out.endsWith(QLatin1Char('_'))) out.chop(1);
    return out.isEmpty() ? QStringLiteral("sem_nome") : out;
}

QString titulo_slug(const QString& slug) {
    QString s = slug;
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    QString out;
    out.reserve(s.size());
    bool anterior_cased = false;
    for (char32_t c : s.toUcs4()) {
        if (eh_cased(c)) {
            out += u32_para_qs(anterior_cased ? QChar::toLower(c) : QChar::toTitleCase(c));
            anterior_cased = true;
        } else {
            out += u32_para_qs(c);
            anterior_cased = false;
        }
    }
    return out;
}

namespace {
Relogio& relogio_atual() {
    static Relogio relogio;
    return relogio;
}
}  // namespace

void definir_relogio(Relogio relogio) { relogio_atual() = std::move(relogio); }

QDateTime agora() { return relogio_atual() ? relogio_atual()() : QDateTime::currentDateTime(); }

QString _ts_now() { return agora().toString(QStringLiteral("yyyyMMdd_HHmmss")); }

QString _iso_now() { return agora().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString patient_folder(const QString& base, const QString& nome, const QString& sub) {
    const QString slug = slugify_name(nome.isEmpty() ? QStringLiteral("sem nome") : nome);
    QString pasta = juntar(patients_root(base), slug);
    criar_pasta(pasta);
    if (!sub.isEmpty()) {
        pasta = juntar(pasta, sub);
        criar_pasta(pasta);
    }
    return pasta;
}

QString ficha_path(const QString& base, const QString& nome) {
    return juntar(patient_folder(base, nome), QStringLiteral("ficha.json"));
}

bool menor_por_codigo(const QString& a, const QString& b) {
    const auto ua = a.toUcs4();
    const auto ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

QStringList list_jsons(const QString& dir_path) {
    QDir dir(dir_path);
    if (dir_path.isEmpty() || !dir.exists()) return {};
    QStringList nomes;
    const auto entradas = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : entradas) {
        if (!n.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) continue;
        // A link could lead to any file of the computer: it is not one of the patient's.
        if (core::ignorar_atalho(dir.filePath(n))) continue;
        nomes << n;
    }
    std::sort(nomes.begin(), nomes.end(), menor_por_codigo);
    QStringList caminhos;
    caminhos.reserve(nomes.size());
    for (const QString& n : nomes) caminhos << dir.filePath(n);
    return caminhos;
}

void open_in_explorer(const QString& path, const QString& abridor, std::function<void(const QString& falha)> ao_terminar) {
    std::string erro;
    plataforma::AoTerminarAbertura fim;
    if (ao_terminar) {
        fim = [ao_terminar = std::move(ao_terminar)](const plataforma::FimAbertura& f) {
            ao_terminar(f.ok ? QString() : QString::fromStdString(f.erro));
        };
    }
    if (!plataforma::abrir_com_sistema(path.toStdString(), erro, abridor.toStdString(), std::move(fim)))
        throw ErroArquivo(erro);
}

}  // namespace storage
