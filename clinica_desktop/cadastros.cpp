#include "clinica_desktop/cadastros.h"

#include "clinica_desktop/core/pessoa.h"

#include "clinica_desktop/core/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

namespace cadastros {

QStringList pastas_pacientes(const QString& raiz) {
    QDir dir(raiz);
    if (raiz.isEmpty() || !dir.exists()) return {};
    QStringList nomes =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    // A link among the patients' folders could lead anywhere: it is no patient, and is left out
    // (with the log line every reader writes for one).
    nomes.erase(std::remove_if(nomes.begin(), nomes.end(),
                               [&dir](const QString& n) {
                                   const QFileInfo info(dir.filePath(n));
                                   if (!info.isSymLink()) return false;
                                   core::avisar_atalho_ignorado(QDir::cleanPath(info.absoluteFilePath()));
                                   return true;
                               }),
                nomes.end());
    // Sorted by the lower-case name's code points (storage::menor_por_codigo); names equal in
    // lower case keep a fixed order, by their own code points. The code points are taken once
    // per name rather than in every comparison: with 10,000 patients the comparisons' copies
    // made the sort the larger part of listing them.
    struct Chave {
        QList<uint> minusculo, original;
        const QString* nome;
    };
    std::vector<Chave> chaves;
    chaves.reserve(static_cast<size_t>(nomes.size()));
    for (const QString& n : nomes) chaves.push_back({n.toLower().toUcs4(), n.toUcs4(), &n});
    std::sort(chaves.begin(), chaves.end(), [](const Chave& a, const Chave& b) {
        if (a.minusculo != b.minusculo)
            return std::lexicographical_compare(a.minusculo.begin(), a.minusculo.end(), b.minusculo.begin(),
                                                b.minusculo.end());
        return std::lexicographical_compare(a.original.begin(), a.original.end(), b.original.begin(),
                                            b.original.end());
    });
    QStringList out;
    out.reserve(nomes.size());
    for (const Chave& c : chaves) out << *c.nome;
    return out;
}

namespace {

// The digits of a text, in order ("123.456.789-09" gives "12345678909").
QString digitos(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    }
    return out;
}

// Whether the record's bytes may hold a CPF with the digits `cpf_bytes`, so that parsing the
// file is needed to tell. With every byte that is not a digit taken out of the record, the
// CPF's digits appear there in a row, whatever punctuation it was stored with, when it is
// stored as a string or as an integer. They can be hidden only by a JSON escape (a backslash)
// or by a number written with an exponent, so a record with either is parsed too. Most
// records of a search do not hold the digits and are skipped unparsed.
bool pode_conter_cpf(const QByteArray& bytes, const QByteArray& cpf_bytes) {
    if (bytes.contains('\\')) return true;
    QByteArray juntos;
    juntos.reserve(bytes.size());
    for (const char c : bytes) {
        if (c >= '0' && c <= '9') juntos.append(c);
    }
    if (juntos.contains(cpf_bytes)) return true;
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if ((c == 'e' || c == 'E') && bytes.at(i - 1) >= '0' && bytes.at(i - 1) <= '9') return true;
    }
    return false;
}

// Whether the record of a folder holds the CPF `cpf_q` (trimmed, as typed): the same digits,
// whatever punctuation either side has; a query without digits must equal the stored text.
// A missing or unreadable record holds none.
bool pasta_tem_cpf(const QString& pasta, const QString& cpf_q, const QByteArray& cpf_bytes, bool filtrar) {
    QFile f(pasta + QStringLiteral("/ficha.json"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (filtrar && !pode_conter_cpf(bytes, cpf_bytes)) return false;
    const auto ficha = core::analisar_json_opcional(bytes);
    if (!ficha || !ficha->is_object()) return false;
    const QString gravado = core::texto_json(*ficha, "cpf").trimmed();
    const QString d = digitos(cpf_q);
    if (d.isEmpty()) return gravado == cpf_q;
    return digitos(gravado) == d;
}

}  // namespace

QStringList buscar(const QString& raiz, const QString& nome, const QString& cpf) {
    const QString nome_q = nome.trimmed();
    const QString filtro = nome_q.isEmpty() ? QString() : storage::slugify_name(nome_q);
    const QString cpf_q = cpf.trimmed();
    const QByteArray cpf_bytes = digitos(cpf_q).toUtf8();
    const bool filtrar = !cpf_bytes.isEmpty();
    const QString raiz_barra = raiz + QLatin1Char('/');

    QStringList out;
    for (const QString& pasta : pastas_pacientes(raiz)) {
        if (!filtro.isEmpty() && !pasta.contains(filtro, Qt::CaseSensitive)) continue;
        if (!cpf_q.isEmpty()) {
            if (!pasta_tem_cpf(raiz_barra + pasta, cpf_q, cpf_bytes, filtrar)) continue;
        }
        out << pasta;
    }
    return out;
}

QStringList buscar(const QString& raiz, const QString& nome, const QString& cpf,
                   const std::function<std::optional<QString>(const QString& pasta)>& cpf_da_pasta) {
    const QString nome_q = nome.trimmed();
    const QString filtro = nome_q.isEmpty() ? QString() : storage::slugify_name(nome_q);
    const QString cpf_q = cpf.trimmed();
    const QString d = digitos(cpf_q);
    QStringList out;
    for (const QString& pasta : pastas_pacientes(raiz)) {
        if (!filtro.isEmpty() && !pasta.contains(filtro, Qt::CaseSensitive)) continue;
        if (!cpf_q.isEmpty()) {
            const std::optional<QString> gravado = cpf_da_pasta(pasta);
            if (!gravado) continue;
            if (d.isEmpty() ? gravado->trimmed() != cpf_q : digitos(*gravado) != d) continue;
        }
        out << pasta;
    }
    return out;
}

QString rotulo_atendimento(const QString& caminho_json) {
    const auto quando = storage::tempo_registro(caminho_json);
    if (!quando) return QStringLiteral("Atendimento");
    return QStringLiteral("Atendimento ") + quando->toString(QStringLiteral("dd/MM/yy"));
}

QString pasta_paciente(const QString& base, const QString& nome, const QString& sub) {
    const bool nome_simples = !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
                              !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\'));
    if (nome_simples) {
        const QString pasta = QDir(storage::patients_root(base)).filePath(nome);
        if (QFileInfo(pasta).isDir()) {
            if (sub.isEmpty()) return pasta;
            const QString p = QDir(pasta).filePath(sub);
            storage::criar_pasta(p);
            return p;
        }
    }
    return storage::patient_folder(base, nome, sub);
}

Rodape rodape_clinica(const config_clinica::ConfigClinica& cfg) {
    Rodape r;
    r.linha1 = cfg.nome_clinica.trimmed();
    r.linha2 = QStringLiteral("Dr(a). %1  CRO %2").arg(cfg.nome_dentista.trimmed(), cfg.cro.trimmed()).trimmed();
    QStringList partes;
    for (const QString& v : {cfg.endereco.trimmed(), cfg.telefone.trimmed(), cfg.email.trimmed()}) {
        if (!v.isEmpty()) partes << v;
    }
    r.linha3 = partes.join(QStringLiteral(" • "));
    return r;
}

QString nome_comparavel(const QString& nome) {
    const QString nfd = nome.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(nfd.size());
    bool espaco = false;
    for (const QChar c : nfd) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c.isSpace()) {
            espaco = !out.isEmpty();
            continue;
        }
        if (espaco) out.append(QLatin1Char(' '));
        espaco = false;
        out.append(c.toLower());
    }
    return out;
}

QString nome_mostrado(const PacienteLista& p) {
    const QString nome = p.nome.trimmed();
    return nome.isEmpty() ? storage::titulo_slug(p.pasta) : nome;
}

QString distintivo(const PacienteLista& p) {
    QStringList partes;
    if (!p.nascimento.trimmed().isEmpty()) partes << QStringLiteral("nasc. ") + p.nascimento.trimmed();
    if (!p.cpf.trimmed().isEmpty()) partes << QStringLiteral("CPF ") + pessoa::cpf_formatado(p.cpf.trimmed());
    if (partes.isEmpty()) return QStringLiteral("sem data de nascimento nem CPF");
    return partes.join(QStringLiteral(", "));
}

QHash<QString, int> contar_nomes(const QVector<PacienteLista>& todos) {
    QHash<QString, int> contagem;
    contagem.reserve(todos.size());
    for (const PacienteLista& p : todos) ++contagem[nome_comparavel(nome_mostrado(p))];
    return contagem;
}

QString rotulo_paciente(const PacienteLista& p, const QHash<QString, int>& contagem) {
    const QString nome = nome_mostrado(p);
    if (contagem.value(nome_comparavel(nome)) < 2) return nome;
    return nome + QStringLiteral(" — ") + distintivo(p);
}

}  // namespace cadastros
