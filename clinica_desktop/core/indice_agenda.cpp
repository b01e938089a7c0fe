/*
 * Keeps an in-memory table of what each patient folder's ficha.json holds and answers the agenda's
 * queries from it. atualizar drives everything: on its first call it loads the saved index, then
 * it compares the folder listing with the table, rereads what may have changed and saves the
 * result if anything did. The queries only read m_registros, so they show the state of the last
 * atualizar and are empty before the first. gravar_arquivo and carregar_arquivo must agree field
 * by field on the binary layout.
 */
#include "clinica_desktop/core/indice_agenda.h"

#include "clinica_desktop/agenda.h"
#include "clinica_desktop/core/caminho_plataforma.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/plataforma/estado_arquivo.h"
#include "comum/log.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace indice_agenda {

namespace {

// What the file starts with; a new layout of the file, or a change in what is taken from the
// records, gets a new one, so an old file is simply rebuilt.
const QByteArray kAssinatura = QByteArrayLiteral("QVIDXAG6");
constexpr int kTamanhoHash = 16;  // MD5

// Compares only what was taken from the record; atualizar compares the file's size and times
// itself. The order of appointments counts, and the size test comes first so that b.itens[i] is in
// range below.
bool mesmos_dados(const Indice::Registro& a, const Indice::Registro& b) {
    if (a.nome != b.nome || a.nascimento != b.nascimento || a.telefone != b.telefone || a.cpf != b.cpf ||
        a.itens.size() != b.itens.size())
        return false;
    for (qsizetype i = 0; i < a.itens.size(); ++i) {
        const auto& x = a.itens[i];
        const auto& y = b.itens[i];
        if (x.data != y.data || x.hora != y.hora || x.obs != y.obs || x.confirmado != y.confirmado) return false;
    }
    return true;
}

// Time first ("HH:MM" texts before any other), then name, folder and the record's order.
void ordenar(QVector<Consulta>& lista) {
    // The sort key is worked out once per appointment, so the time is not parsed again in every
    // comparison.
    struct Chave {
        bool hora_valida;
        QString hora;
    };
    QVector<std::pair<Chave, Consulta>> comChave;
    comChave.reserve(lista.size());
    for (Consulta& c : lista) {
        const auto h = agenda::ler_hora(c.hora);
        const bool ok = h.erro == agenda::Erro::Nenhum;
        // A braced list is evaluated left to right, so the key has copied its time before `c` is
        // moved away. Valid times use the normalised form, which makes plain text order equal time
        // order: "9:05" becomes "09:05" and sorts before "10:00".
        comChave.push_back({{ok, ok ? h.hora : c.hora}, std::move(c)});
    }
    std::stable_sort(comChave.begin(), comChave.end(), [](const auto& a, const auto& b) {
        if (a.first.hora_valida != b.first.hora_valida) return a.first.hora_valida;
        if (a.first.hora != b.first.hora) return a.first.hora < b.first.hora;
        const int n = QString::compare(a.second.nome, b.second.nome, Qt::CaseInsensitive);
        if (n != 0) return n < 0;
        // Settles patients of the same name, so the hash table's arbitrary order never shows.
        // Appointments of one folder that still tie keep the record's order through the stable
        // sort.
        return a.second.slug < b.second.slug;
    });
    lista.clear();
    for (auto& [chave, c] : comChave) lista.push_back(std::move(c));
}

}  // namespace

QString caminho_indice(const QString& base) {
    return storage::caminho_dados(base, {QStringLiteral("cache"), QStringLiteral("indice_agenda.bin")});
}

// Fills only the fields taken from the content; `existe`, the size and the times are the caller's
// to set. Empty or unparsable bytes are no error: they leave the texts and the list empty and the
// name made from the folder.
void ler_registro(const QByteArray& bytes, const QString& slug, Indice::Registro& r) {
    r.nome.clear();
    r.nascimento.clear();
    r.telefone.clear();
    r.cpf.clear();
    r.itens.clear();
    const auto ficha = core::analisar_json_opcional(bytes);
    if (ficha && ficha->is_object()) {
        r.nome = core::so_texto_json(*ficha, "nome").trimmed();
        r.nascimento = core::so_texto_json(*ficha, "nascimento").trimmed();
        r.telefone = core::so_texto_json(*ficha, "telefone").trimmed();
        // As the registry's search reads it: a CPF stored as a number counts too.
        r.cpf = core::texto_json(*ficha, "cpf").trimmed();
        const auto lista = ficha->find("agendamentos");
        if (lista != ficha->end() && lista->is_array()) {
            for (const core::Json& ag : *lista) {
                const QDate data = agenda::data_do_item(ag);
                if (!data.isValid()) continue;
                const auto conf = ag.find("confirmado");
                // Only a JSON true counts; the text "true" or the number 1 reads as not confirmed.
                // The type is tested first because get<bool> raises on anything else.
                const bool confirmado = conf != ag.end() && conf->is_boolean() && conf->get<bool>();
                r.itens.push_back(
                    {data, core::texto_json(ag, "hora").trimmed(), core::texto_json(ag, "obs").trimmed(), confirmado});
            }
        }
    }
    if (r.nome.isEmpty()) r.nome = storage::titulo_slug(slug);
}

Indice::Indice(QString base, qint64 margem) : m_base(std::move(base)), m_margem(margem) {}

bool Indice::atualizar(const std::function<void(int)>& ao_ler) {
    if (!m_carregado) {
        // Set before loading, so the index file is tried once per object even when it turns out to
        // be unusable.
        m_carregado = true;
        carregar_arquivo();
    }
    m_lidos = 0;
    // Taken before the listing and the reads, so a record written while this pass runs has a time
    // too close to `lido_em` and is read again next time.
    const qint64 agora = QDateTime::currentMSecsSinceEpoch() * 1000000;  // ns, as the file times
    const QString raiz = storage::caminho_dados(m_base, {QStringLiteral("pacientes")});
    const QDir dir(raiz);
    // One listing of the folders with their records' state (no reading).
    const auto estados = plataforma::estados_nas_subpastas(core::caminho_plataforma(raiz), "ficha.json");

    bool mudou = false;
    // Folders that are gone.
    {
        QSet<QString> presentes;
        presentes.reserve(static_cast<qsizetype>(estados.size()));
        for (const auto& [nome, e] : estados) presentes.insert(core::de_caminho_plataforma(nome));
        // erase already returns the following entry, so the iterator is advanced only in the other
        // branch.
        for (auto it = m_registros.begin(); it != m_registros.end();) {
            if (!presentes.contains(it.key())) {
                it = m_registros.erase(it);
                mudou = true;
            } else {
                ++it;
            }
        }
    }

    // Records that may hold something else than what was read are read again.
    const qint64 margem = m_margem * 1000000;
    // Collected first and read afterwards, so that ao_ler can be given the full count before the
    // slow part starts.
    QVector<std::pair<QString, Registro>> reler;
    for (const auto& [nome, e] : estados) {
        const QString pasta = QFile::decodeName(nome.c_str());
        const auto it = m_registros.constFind(pasta);
        if (it != m_registros.constEnd()) {
            const Registro& r = *it;
            const bool igual = r.existe == e.existe && r.tamanho == e.tamanho && r.modificado == e.modificado &&
                               r.alterado == e.alterado;
            // With the 2 s margin, a record read at 10:00:05 is settled if last written at
            // 10:00:01, but one written at 10:00:04 is read again even though its times match.
            // Both times must lie strictly before the margin. A folder without a record has
            // nothing to reread.
            const bool seguro = !r.existe || (r.modificado < r.lido_em - margem && r.alterado < r.lido_em - margem);
            if (igual && seguro) continue;
        }
        // The state stored is the one from the listing, not one taken after reading. If the file
        // changes in between, the next listing differs from it and the record is read again.
        Registro agora_r;
        agora_r.existe = e.existe;
        agora_r.tamanho = e.tamanho;
        agora_r.modificado = e.modificado;
        agora_r.alterado = e.alterado;
        reler.push_back({pasta, std::move(agora_r)});
    }

    if (!reler.isEmpty() && ao_ler) ao_ler(static_cast<int>(reler.size()));
    for (auto& [pasta, r] : reler) {
        r.lido_em = agora;
        if (r.existe) {
            QFile f(dir.filePath(pasta) + QStringLiteral("/ficha.json"));
            // A file that cannot be opened is treated as empty bytes, so the patient stays in the
            // index under the folder's name, without appointments.
            ler_registro(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), pasta, r);
        } else {
            r.nome = storage::titulo_slug(pasta);
        }
        auto antigo = m_registros.find(pasta);
        if (antigo == m_registros.end()) {
            mudou = true;
            m_registros.insert(pasta, std::move(r));
        } else {
            // A new size or time counts as a change even with equal data, because the saved index
            // must hold the new state. A difference in `lido_em` alone does not, which avoids
            // rewriting the file after a reread that found nothing new.
            if (!mesmos_dados(*antigo, r) || antigo->existe != r.existe || antigo->tamanho != r.tamanho ||
                antigo->modificado != r.modificado || antigo->alterado != r.alterado)
                mudou = true;
            *antigo = std::move(r);
        }
        ++m_lidos;
    }
    if (mudou) gravar_arquivo();
    return mudou;
}

// Goes through every appointment of every patient; the hash table gives no order, so the result
// depends on `ordenar`.
QVector<Consulta> Indice::do_dia(const QDate& dia) const {
    QVector<Consulta> out;
    for (auto it = m_registros.constBegin(); it != m_registros.constEnd(); ++it) {
        for (const Item& i : it->itens) {
            if (i.data == dia) out.push_back({it.key(), it->nome, i.data, i.hora, i.obs, i.confirmado, it->telefone});
        }
    }
    ordenar(out);
    return out;
}

std::array<int, 32> Indice::contagem_do_mes(int ano, int mes) const {
    std::array<int, 32> c{};
    const QDate primeiro(ano, mes, 1);
    // A month such as 13 gives all zeros instead of an error.
    if (!primeiro.isValid()) return c;
    const qint64 de = primeiro.toJulianDay();
    const qint64 ate = de + primeiro.daysInMonth() - 1;
    for (const Registro& r : m_registros) {
        for (const Item& i : r.itens) {
            const qint64 j = i.data.toJulianDay();
            // Both ends are inclusive. In March `ate` is de + 30, and the 14th has j - de = 13, so
            // it is counted in c[14]; the highest index is 31, within the 32 elements.
            if (j >= de && j <= ate) ++c[static_cast<size_t>(j - de + 1)];
        }
    }
    return c;
}

// Only the stored times are normalised, so `hora` must already be in "HH:MM" form: "9:05" passed
// here would match nothing.
QVector<Consulta> Indice::no_horario(const QDate& dia, const QString& hora) const {
    QVector<Consulta> out;
    for (Consulta& c : do_dia(dia)) {
        const auto h = agenda::ler_hora(c.hora);
        if (h.erro == agenda::Erro::Nenhum && h.hora == hora) out.push_back(std::move(c));
    }
    return out;
}

// Folders without a ficha.json are included, with the name made from the folder and the other
// texts empty; `registro` gives nullptr for those.
QVector<aniversarios::Paciente> Indice::pacientes() const {
    QVector<aniversarios::Paciente> out;
    out.reserve(m_registros.size());
    for (auto it = m_registros.constBegin(); it != m_registros.constEnd(); ++it)
        out.push_back({it.key(), it->nome, it->nascimento, it->telefone});
    return out;
}

// The pointer leads into m_registros, so it must not be kept across the next atualizar, which may
// replace or remove the entry.
const Indice::Registro* Indice::registro(const QString& pasta) const {
    const auto it = m_registros.constFind(pasta);
    return it == m_registros.constEnd() || !it->existe ? nullptr : &*it;
}

// Each early return leaves m_registros as it was, empty at the first atualizar, so every folder
// then counts as new and is read.
void Indice::carregar_arquivo() {
    m_aproveitado = false;
    QFile f(caminho_indice(m_base));
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray tudo = f.readAll();
    if (tudo.size() < kAssinatura.size() + kTamanhoHash || !tudo.startsWith(kAssinatura)) return;
    const QByteArray hash = tudo.mid(kAssinatura.size(), kTamanhoHash);
    const QByteArray dados = tudo.mid(kAssinatura.size() + kTamanhoHash);
    // Checked before any field is decoded, so a body that was cut short is not parsed at all.
    if (QCryptographicHash::hash(dados, QCryptographicHash::Md5) != hash) return;

    QDataStream in(dados);
    // Fixed to the same version as in gravar_arquivo, so the encoding of strings does not depend
    // on the Qt release in use.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 n = 0;
    in >> n;
    QHash<QString, Registro> lidos;
    // The count comes from the file, so the reservation is capped at 2^20 entries; the loop still
    // reads up to n and stops as soon as the stream fails.
    lidos.reserve(static_cast<qsizetype>(std::min<quint32>(n, 1u << 20)));
    for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
        QString pasta;
        Registro r;
        quint32 itens = 0;
        in >> pasta >> r.existe >> r.tamanho >> r.modificado >> r.alterado >> r.lido_em >> r.nome >> r.nascimento >>
            r.telefone >> r.cpf >> itens;
        for (quint32 i = 0; i < itens && in.status() == QDataStream::Ok; ++i) {
            qint64 dia = 0;
            Item item;
            in >> dia >> item.hora >> item.obs >> item.confirmado;
            item.data = QDate::fromJulianDay(dia);
            r.itens.push_back(std::move(item));
        }
        lidos.insert(pasta, std::move(r));
    }
    // Bytes left over mean that the layout is not the one expected. The table is replaced only
    // after this test, so a partial read is never used.
    if (in.status() != QDataStream::Ok || !in.atEnd()) return;
    m_registros = std::move(lidos);
    m_aproveitado = true;
}

// Writes the fields in exactly the order carregar_arquivo reads them. Any change here needs the
// same change there and a new kAssinatura, or old files would be misread.
void Indice::gravar_arquivo() const {
    QByteArray dados;
    {
        QDataStream out(&dados, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // The casts fix the width of the counts at 32 bits, as the reader expects; qsizetype
        // differs between platforms.
        out << static_cast<quint32>(m_registros.size());
        for (auto it = m_registros.constBegin(); it != m_registros.constEnd(); ++it) {
            const Registro& r = *it;
            out << it.key() << r.existe << r.tamanho << r.modificado << r.alterado << r.lido_em << r.nome
                << r.nascimento << r.telefone << r.cpf << static_cast<quint32>(r.itens.size());
            for (const Item& i : r.itens)
                out << static_cast<qint64>(i.data.toJulianDay()) << i.hora << i.obs << i.confirmado;
        }
    }
    const QString caminho = caminho_indice(m_base);
    try {
        // The cache folder may not exist yet, and the atomic write needs it in place.
        storage::criar_pasta(QFileInfo(caminho).absolutePath());
        // The layout is signature, MD5 of the body, then the body; the hash leaves out the
        // signature, just as the reader computes it.
        core::gravar_arquivo_atomico(caminho,
                                     kAssinatura + QCryptographicHash::hash(dados, QCryptographicHash::Md5) + dados);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[AGENDA] Índice da agenda não gravado: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace indice_agenda
