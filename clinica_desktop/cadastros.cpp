#include "clinica_desktop/cadastros.h"

#include "clinica_desktop/core/storage.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

namespace cadastros {

QStringList pastas_pacientes(const QString& raiz) {
    QDir dir(raiz);
    if (raiz.isEmpty() || !dir.exists()) return {};
    const QStringList nomes =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    // Sorted by the lower-case name; names equal in lower case keep a fixed order.
    std::vector<std::pair<QString, QString>> chaves;
    chaves.reserve(static_cast<size_t>(nomes.size()));
    for (const QString& n : nomes) chaves.emplace_back(n.toLower(), n);
    std::sort(chaves.begin(), chaves.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return storage::menor_por_codigo(a.first, b.first);
        return storage::menor_por_codigo(a.second, b.second);
    });
    QStringList out;
    out.reserve(nomes.size());
    for (auto& [chave, nome] : chaves) out << nome;
    return out;
}

namespace {

// The trimmed CPF of a folder's record, or nullopt when the record is missing or unreadable.
std::optional<QString> cpf_da_pasta(const QString& pasta) {
    const auto ficha = core::ler_objeto_json(QDir(pasta).filePath(QStringLiteral("ficha.json")));
    if (!ficha) return std::nullopt;
    return core::texto_json(*ficha, "cpf").trimmed();
}

}  // namespace

QStringList buscar(const QString& raiz, const QString& nome, const QString& cpf) {
    const QString nome_q = nome.trimmed();
    const QString filtro = nome_q.isEmpty() ? QString() : storage::slugify_name(nome_q);
    const QString cpf_q = cpf.trimmed();
    const QDir dir(raiz);

    QStringList out;
    for (const QString& pasta : pastas_pacientes(raiz)) {
        if (!filtro.isEmpty() && !pasta.contains(filtro, Qt::CaseSensitive)) continue;
        if (!cpf_q.isEmpty()) {
            const auto cpf_pasta = cpf_da_pasta(dir.filePath(pasta));
            if (!cpf_pasta || *cpf_pasta != cpf_q) continue;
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

}  // namespace cadastros
