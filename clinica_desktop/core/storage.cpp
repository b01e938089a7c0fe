#include "clinica_desktop/core/storage.h"

#include "clinica_desktop/plataforma/abridor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringView>
#include <QTemporaryFile>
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
    QFileInfo info(caminho);
    if (info.isDir()) return;
    if (info.exists()) {
        throw ErroArquivo(
            QStringLiteral("não foi possível criar a pasta %1: já existe um arquivo com esse nome")
                .arg(caminho)
                .toStdString());
    }
    if (!QDir().mkpath(caminho) || !QFileInfo(caminho).isDir()) {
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

// May the program keep its data in this resource base? Yes when it can write into the base
// folder (to create dados_local) or into a dados_local already there. A base that does not
// exist yet counts as writable: creating it is the first write, and its failure is reported
// there as before.
bool base_gravavel(const QString& base) {
    if (!QFileInfo::exists(base)) return true;
    return aceita_arquivo(base) || aceita_arquivo(QDir(base).filePath(kDadosLocal));
}

// The decision per resource base, kept for the whole run: the only state the store holds, a
// record of a choice that must not change while the program works on its data.
struct RaizesDecididas {
    std::mutex trava;
    std::map<QString, RaizDados> por_base;
};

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

RaizDados raiz_dados(const QString& base) {
    const QString chave = resource_path(base);
    RaizesDecididas& r = raizes_decididas();
    const std::lock_guard<std::mutex> trava(r.trava);
    auto it = r.por_base.find(chave);
    if (it == r.por_base.end()) {
        const bool gravavel = base_gravavel(chave);
        // The user's folder is looked up only when it is needed.
        const QString pasta_usuario =
            gravavel ? QString() : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        it = r.por_base.emplace(chave, escolher_raiz_dados(chave, gravavel, pasta_usuario)).first;
    }
    return it->second;
}

void definir_raiz_dados(const QString& base, const RaizDados& raiz) {
    RaizesDecididas& r = raizes_decididas();
    const std::lock_guard<std::mutex> trava(r.trava);
    r.por_base.insert_or_assign(resource_path(base), RaizDados{QDir::cleanPath(raiz.caminho), raiz.modo});
}

QString caminho_dados(const QString& base, const QStringList& partes) {
    QString caminho = raiz_dados(base).caminho;
    for (const QString& p : partes) caminho = juntar(caminho, p);
    return QDir::cleanPath(caminho);
}

QString data_root(const QString& base) {
    const QString p = raiz_dados(base).caminho;
    criar_pasta(p);
    return p;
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
        if (n.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) nomes << n;
    }
    std::sort(nomes.begin(), nomes.end(), menor_por_codigo);
    QStringList caminhos;
    caminhos.reserve(nomes.size());
    for (const QString& n : nomes) caminhos << dir.filePath(n);
    return caminhos;
}

void open_in_explorer(const QString& path, const QString& abridor) {
    std::string erro;
    if (!plataforma::abrir_com_sistema(path.toStdString(), erro, abridor.toStdString()))
        throw ErroArquivo(erro);
}

}  // namespace storage
