/*
 * Keeps two message templates, one confirming an appointment and one for birthdays, and turns them
 * into WhatsApp links. Templates come from a JSON file, with the built-in texts standing in for
 * whatever it lacks, and are written back whole under a lock. A chosen template then passes
 * through the marker substitution, and the finished text through the link builder. Nothing is
 * cached between calls, so each read goes to the disk again.
 */
#include "clinica_desktop/core/mensagens.h"

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <stdexcept>

namespace mensagens {

namespace {

const QString kDescricao = QStringLiteral("As mensagens do WhatsApp");

}  // namespace

Modelos padrao() {
    return {QStringLiteral("Olá, {nome}! Sua consulta na {clinica} está marcada para {data} às {hora}. Podemos confirmar?"),
            QStringLiteral("Feliz aniversário, {primeiro_nome}! Toda a equipe da {clinica} deseja a você um novo ano "
                           "cheio de saúde, alegrias e muitos sorrisos.")};
}

QString caminho(const QString& base) { return QDir(storage::config_root(base)).filePath(QStringLiteral("mensagens.json")); }

// A missing file is normal and gives the defaults, but one that can't be opened, isn't JSON or
// isn't an object raises. Each field falls back alone: a missing, non-text or blank one keeps its
// default.
Modelos ler(const QString& arquivo) {
    Modelos m = padrao();
    if (!QFileInfo::exists(arquivo)) return m;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const core::Json obj = core::analisar_json(f.readAll());
    if (!obj.is_object()) throw std::runtime_error("o arquivo não contém um objeto JSON");
    const QString confirmacao = core::so_texto_json(obj, "confirmacao");
    const QString aniversario = core::so_texto_json(obj, "aniversario");
    if (!confirmacao.trimmed().isEmpty()) m.confirmacao = confirmacao;
    if (!aniversario.trimmed().isEmpty()) m.aniversario = aniversario;
    return m;
}

Modelos ler_ou_padrao(const QString& arquivo, QString* erro) {
    try {
        return ler(arquivo);
    } catch (const std::exception& e) {
        // Written only on failure, so a caller reusing the string must clear it first.
        if (erro) *erro = QString::fromUtf8(e.what());
        return padrao();
    }
}

Modelos gravar(const QString& arquivo, const Modelos& m) {
    const Modelos p = padrao();
    Modelos gravado;
    // A blank field is stored as the default text itself, so the file then holds that wording even
    // if padrao() changes later.
    gravado.confirmacao = m.confirmacao.trimmed().isEmpty() ? p.confirmacao : m.confirmacao.trimmed();
    gravado.aniversario = m.aniversario.trimmed().isEmpty() ? p.aniversario : m.aniversario.trimmed();
    core::Json obj = core::Json::object();
    obj["confirmacao"] = core::u8(gravado.confirmacao);
    obj["aniversario"] = core::u8(gravado.aniversario);
    const QByteArray bytes = core::serializar_json(obj);
    storage::criar_pasta(QFileInfo(arquivo).absolutePath());
    // The callback ignores the content read under the lock: the whole file is replaced, and keys
    // other than these two are dropped.
    core::alterar_sob_trava(arquivo, kDescricao, [&](const core::LeituraArquivo&) { return bytes; });
    return gravado;
}

// Must stay in step with the keys compared in preencher, which have no braces.
QStringList marcadores() {
    return {QStringLiteral("{nome}"), QStringLiteral("{primeiro_nome}"), QStringLiteral("{clinica}"),
            QStringLiteral("{data}"), QStringLiteral("{hora}"),          QStringLiteral("{idade}")};
}

QString preencher(const QString& modelo, const Dados& d) {
    const QString nome = d.nome.simplified();
    const QString clinica = d.clinica.trimmed().isEmpty() ? QStringLiteral("nossa clínica") : d.clinica.trimmed();
    // `achou` tells a known marker with an empty value, which vanishes, from an unknown one, which
    // stays as typed.
    auto valor = [&](QStringView chave, bool& achou) -> QString {
        achou = true;
        if (chave == u"nome") return nome;
        if (chave == u"primeiro_nome") return nome.section(QLatin1Char(' '), 0, 0);
        if (chave == u"clinica") return clinica;
        if (chave == u"data") return d.data;
        if (chave == u"hora") return d.hora;
        if (chave == u"idade") return d.idade;
        achou = false;
        return {};
    };
    QString out;
    out.reserve(modelo.size() + 64);
    qsizetype i = 0;
    while (i < modelo.size()) {
        if (modelo.at(i) == u'{') {
            const qsizetype fim = modelo.indexOf(u'}', i + 1);
            if (fim > i) {
                bool achou = false;
                const QString v = valor(QStringView(modelo).mid(i + 1, fim - i - 1), achou);
                if (achou) {
                    out += v;
                    // Resumes after the marker, so braces inside an inserted value are never
                    // expanded.
                    i = fim + 1;
                    continue;
                }
            }
        }
        // Only one character is copied, so in "{x {nome}" the failed key "x {nome" still lets the
        // inner {nome} be found.
        out += modelo.at(i);
        ++i;
    }
    return out;
}

QString link_whatsapp(const QString& numero, const QString& texto) {
    QString t = texto;
    // Pairs go first; otherwise "\r\n" would become two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("https://wa.me/%1?text=%2").arg(numero, QString::fromLatin1(QUrl::toPercentEncoding(t)));
}

}  // namespace mensagens
