/*
 * Keeps the WhatsApp message templates in a JSON file, fills their markers with a person's data
 * and builds the wa.me link that carries the text. Reading and writing both go through `campos`,
 * which ties each JSON key to a string of `Modelos`, so the two sides share the same keys, and
 * `padrao` supplies any text that is missing or blank. `destino` decides from the patient's record
 * whose phone to use, and the methods of `Destino` word the result for display. Apart from the
 * template file, nothing here keeps state between calls.
 */
#include "clinica_desktop/core/mensagens.h"

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/pessoa.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <array>
#include <stdexcept>
#include <utility>

namespace mensagens {

namespace {

const QString kDescricao = QStringLiteral("As mensagens do WhatsApp");

// Each template with its key in the file, in the file's order (the guardian's texts came
// later and follow the first two).
std::array<std::pair<const char*, QString*>, 4> campos(Modelos& m) {
    // The pointers aim into `m`, so the array is usable only while that object lives. The order
    // matters: `gravar` pairs two of these arrays by index, and the ordered JSON object keeps the
    // keys as inserted.
    return {{{"confirmacao", &m.confirmacao},
             {"aniversario", &m.aniversario},
             {"confirmacao_responsavel", &m.confirmacao_responsavel},
             {"aniversario_responsavel", &m.aniversario_responsavel}}};
}

}  // namespace

Modelos padrao() {
    return {QStringLiteral("Olá, {nome}! Sua consulta na {clinica} está marcada para {data} às {hora}. Podemos confirmar?"),
            QStringLiteral("Feliz aniversário, {primeiro_nome}! Toda a equipe da {clinica} deseja a você um novo ano "
                           "cheio de saúde, alegrias e muitos sorrisos."),
            QStringLiteral("Olá, {responsavel}! Lembramos a consulta de {primeiro_nome} na {clinica}, marcada para {data} "
                           "às {hora}. Podemos confirmar?"),
            QStringLiteral("Olá, {responsavel}! Feliz aniversário para {primeiro_nome}! Toda a equipe da {clinica} deseja "
                           "a {primeiro_nome} um novo ano cheio de saúde, alegrias e muitos sorrisos.")};
}

QString caminho(const QString& base) { return QDir(storage::config_root(base)).filePath(QStringLiteral("mensagens.json")); }

// A missing file is normal and gives the defaults, while one that cannot be opened, parsed or read
// as an object raises an exception.
Modelos ler(const QString& arquivo) {
    Modelos m = padrao();
    if (!QFileInfo::exists(arquivo)) return m;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const core::Json obj = core::analisar_json(f.readAll());
    if (!obj.is_object()) throw std::runtime_error("o arquivo não contém um objeto JSON");
    for (const auto& [chave, texto] : campos(m)) {
        const QString lido = core::so_texto_json(obj, chave);
        // Trimming serves only the blank test; the text is kept with its outer spaces. A missing,
        // non-string or blank value leaves the default in place.
        if (!lido.trimmed().isEmpty()) *texto = lido;
    }
    return m;
}

// `erro` is written only on failure, so a caller that reuses the string must clear it first.
Modelos ler_ou_padrao(const QString& arquivo, QString* erro) {
    try {
        return ler(arquivo);
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromUtf8(e.what());
        return padrao();
    }
}

// Returns the templates as stored, which may differ from `m`: "  Oi  " becomes "Oi", and a blank
// text becomes its default.
Modelos gravar(const QString& arquivo, const Modelos& m) {
    Modelos p = padrao();
    Modelos gravado = m;
    core::Json obj = core::Json::object();
    const auto padroes = campos(p);
    const auto textos = campos(gravado);
    for (size_t i = 0; i < textos.size(); ++i) {
        QString& t = *textos[i].second;
        t = t.trimmed().isEmpty() ? *padroes[i].second : t.trimmed();
        obj[textos[i].first] = core::u8(t);
    }
    const QByteArray bytes = core::serializar_json(obj);
    storage::criar_pasta(QFileInfo(arquivo).absolutePath());
    // The callback ignores its argument and returns bytes built beforehand, so other keys in the
    // old file are not carried over.
    core::alterar_sob_trava(arquivo, kDescricao, [&](const core::LeituraArquivo&) { return bytes; });
    return gravado;
}

QStringList marcadores() {
    return {QStringLiteral("{nome}"), QStringLiteral("{primeiro_nome}"), QStringLiteral("{clinica}"),
            QStringLiteral("{data}"), QStringLiteral("{hora}"),          QStringLiteral("{idade}"),
            QStringLiteral("{responsavel}")};
}

// Works in a single pass and never rescans inserted values, so a name containing "{data}" stays
// literal.
QString preencher(const QString& modelo, const Dados& d) {
    const QString nome = d.nome.simplified();
    const QString responsavel = d.responsavel.simplified();
    const QString clinica = d.clinica.trimmed().isEmpty() ? QStringLiteral("nossa clínica") : d.clinica.trimmed();
    // `achou` separates a known marker with an empty value, which disappears from the text, from
    // an unknown one, which stays as typed.
    auto valor = [&](QStringView chave, bool& achou) -> QString {
        achou = true;
        if (chave == u"nome") return nome;
        if (chave == u"primeiro_nome") return nome.section(QLatin1Char(' '), 0, 0);
        if (chave == u"clinica") return clinica;
        if (chave == u"data") return d.data;
        if (chave == u"hora") return d.hora;
        if (chave == u"idade") return d.idade;
        if (chave == u"responsavel") return responsavel.section(QLatin1Char(' '), 0, 0);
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
                    i = fim + 1;
                    continue;
                }
            }
        }
        // Advancing by one character lets a marker start inside a failed match: in "{{nome}" the
        // key "{nome" is unknown, so one brace is copied and "{nome}" is then filled.
        out += modelo.at(i);
        ++i;
    }
    return out;
}

QString Destino::quem(const QString& nome_paciente) const {
    if (!para_responsavel()) return nome_paciente;
    return QStringLiteral("%1 (responsável por %2)").arg(responsavel, nome_paciente);
}

QString Destino::motivo(const QString& motivo_do_numero) const {
    if (!para_responsavel()) return motivo_do_numero;
    if (telefone.isEmpty()) return QStringLiteral("Não há telefone do responsável no cadastro do paciente.");
    return QStringLiteral("Telefone do responsável: %1").arg(motivo_do_numero);
}

// When the guardian is the contact, an empty guardian phone is returned as it is, with no fallback
// to the patient's; `Destino::motivo` has its own text for that case.
Destino destino(const core::Json& ficha, const QDate& hoje) {
    if (pessoa::fala_com_responsavel(ficha, hoje)) {
        const pessoa::Responsavel r = pessoa::responsavel_de(ficha);
        return {r.telefone, r.nome};
    }
    return {core::so_texto_json(ficha, "telefone").trimmed(), {}};
}

QString link_whatsapp(const QString& numero, const QString& texto) {
    QString t = texto;
    // Must run before the lone "\r" replacement, or each "\r\n" would turn into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("https://wa.me/%1?text=%2").arg(numero, QString::fromLatin1(QUrl::toPercentEncoding(t)));
}

}  // namespace mensagens
