/*
 * Converts between the medical history stored in a patient's record and the in-memory form, and
 * derives the dentist's alerts from it. The question table fixes the order: answers are matched to
 * questions by position in memory and by id in the file, so the loops that read, write and list
 * alerts walk the table and the answers side by side. For display, resumo_do_arquivo loads a
 * record, ler extracts the history and alertas picks what to warn about. For saving, salvar hands
 * gravar_em to the store as the change to apply to the record.
 */
#include "clinica_desktop/core/anamnese.h"

#include "clinica_desktop/core/storage.h"

namespace anamnese {

using core::Json;

namespace {

const char* const kChave = "anamnese";

// The text of a JSON string member; anything else counts as absent.
QString texto(const Json& obj, const char* chave) {
    if (!obj.is_object()) return {};
    const auto it = obj.find(chave);
    if (it == obj.end() || !it->is_string()) return {};
    return core::qs(it->get<std::string>()).trimmed();
}

// A yes/no member: a JSON boolean, or the words a person might have typed into the file.
std::optional<bool> sim_nao(const Json& obj, const char* chave) {
    if (!obj.is_object()) return std::nullopt;
    const auto it = obj.find(chave);
    if (it == obj.end()) return std::nullopt;
    // Other types and words end in nullopt, which means not answered and is kept apart from a
    // "no". For example " Sim " is trimmed and lowered to "sim" and gives true, while the number 1
    // gives nullopt.
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_string()) {
        const QString s = core::qs(it->get<std::string>()).trimmed().toLower();
        if (s == QLatin1String("sim")) return true;
        if (s == QLatin1String("não") || s == QLatin1String("nao")) return false;
    }
    return std::nullopt;
}

// A missing or unusable flag counts as false, so a note becomes an alert only when the file says
// so.
bool marcado(const Json& obj, const char* chave) { return sim_nao(obj, chave).value_or(false); }

// One line of free text: line breaks and runs of spaces become one space.
QString uma_linha(const QString& s) { return s.simplified(); }

}  // namespace

// Built on the first call and kept until the program ends, so the references and pointers handed
// out stay valid. An entry's position is also its index in Anamnese::respostas; its id is the key
// in the file, so changing an id disconnects the answers already stored under it.
const std::vector<Pergunta>& perguntas() {
    static const std::vector<Pergunta> lista = {
        {"tratamento_medico", QStringLiteral("Está em tratamento médico?"), QStringLiteral("Em tratamento médico"), false},
        {"medicamentos_em_uso", QStringLiteral("Toma algum medicamento?"), QStringLiteral("Medicamentos em uso"), false},
        {"alergia_medicamentos", QStringLiteral("Tem alergia a algum medicamento (penicilina, dipirona, AAS…)?"),
         QStringLiteral("Alergia a medicamentos"), true},
        {"alergia_latex", QStringLiteral("Tem alergia a látex?"), QStringLiteral("Alergia a látex"), true},
        {"alergia_anestesicos", QStringLiteral("Tem alergia a anestésicos?"), QStringLiteral("Alergia a anestésicos"),
         true},
        {"anticoagulantes", QStringLiteral("Usa anticoagulante (varfarina, clopidogrel, AAS diário…)?"),
         QStringLiteral("Usa anticoagulante"), true},
        {"cardiopatia", QStringLiteral("Tem alguma doença do coração?"), QStringLiteral("Cardiopatia"), true},
        {"hipertensao", QStringLiteral("Tem pressão alta?"), QStringLiteral("Pressão alta"), false},
        {"diabetes", QStringLiteral("Tem diabetes?"), QStringLiteral("Diabetes"), true},
        {"sangramento", QStringLiteral("Tem problemas de sangramento ou de coagulação?"),
         QStringLiteral("Problemas de sangramento"), true},
        {"hepatite", QStringLiteral("Tem ou já teve hepatite?"), QStringLiteral("Hepatite"), false},
        {"gestante", QStringLiteral("Está grávida?"), QStringLiteral("Gestante"), true},
        {"fumante", QStringLiteral("Fuma?"), QStringLiteral("Fumante"), false},
        {"reacao_anestesia", QStringLiteral("Já teve alguma reação à anestesia?"),
         QStringLiteral("Reação anterior à anestesia"), true},
    };
    return lista;
}

const Pergunta* pergunta(const QString& id) {
    for (const Pergunta& p : perguntas()) {
        if (id == QLatin1String(p.id)) return &p;
    }
    return nullptr;
}

namespace {

// Unlike pergunta(), which returns nullptr, an unknown id throws here, so resposta() cannot hand
// back another question's answer.
size_t indice(const QString& id) {
    const auto& ps = perguntas();
    for (size_t i = 0; i < ps.size(); ++i) {
        if (id == QLatin1String(ps[i].id)) return i;
    }
    throw std::out_of_range("pergunta da anamnese desconhecida: " + id.toStdString());
}

}  // namespace

// Gives every question an unanswered entry from the start, so a history that ler leaves early can
// still be indexed by position.
Anamnese::Anamnese() : respostas(perguntas().size()) {}

Resposta& Anamnese::resposta(const QString& id) { return respostas.at(indice(id)); }
const Resposta& Anamnese::resposta(const QString& id) const { return respostas.at(indice(id)); }

Anamnese ler(const Json& ficha) {
    Anamnese a;
    if (!ficha.is_object()) return a;
    const auto it = ficha.find(kChave);
    // Returning here leaves preenchida false, which is how callers tell a record without a history
    // from one whose questions are all unanswered.
    if (it == ficha.end() || !it->is_object()) return a;
    const Json& obj = *it;
    // Set before the questions are looked at: an empty "anamnese" object already counts as filled
    // in.
    a.preenchida = true;
    a.observacoes = texto(obj, "observacoes");
    a.observacoes_alerta = marcado(obj, "observacoes_alerta");
    a.atualizado_em = texto(obj, "atualizado_em");
    const auto ps = obj.find("perguntas");
    if (ps == obj.end() || !ps->is_object()) return a;
    const auto& lista = perguntas();
    for (size_t i = 0; i < lista.size(); ++i) {
        const auto p = ps->find(lista[i].id);
        // A question the file does not have, or holds in another form, keeps its unanswered
        // default. Ids outside the table are not visited and do not reach `a`.
        if (p == ps->end() || !p->is_object()) continue;
        Resposta& r = a.respostas[i];
        r.sim = sim_nao(*p, "resposta");
        r.obs = texto(*p, "obs");
        r.obs_alerta = marcado(*p, "obs_alerta");
    }
    return a;
}

void gravar_em(Json& ficha, const Anamnese& a, const QString& agora) {
    if (!ficha.is_object()) ficha = Json::object();
    // The record is edited in place, which is what preserves ids outside the table. operator[]
    // adds a missing key as null, and the check after it turns null or any other non-object into
    // an empty object.
    Json& obj = ficha[kChave];
    if (!obj.is_object()) obj = Json::object();
    Json& ps = obj["perguntas"];
    if (!ps.is_object()) ps = Json::object();
    const auto& lista = perguntas();
    for (size_t i = 0; i < lista.size(); ++i) {
        // at() throws when `a` holds fewer answers than there are questions, whereas alertas stops
        // at the shorter of the two.
        const Resposta& r = a.respostas.at(i);
        Json item = Json::object();
        // Null keeps "not answered" distinct from "não" when sim_nao reads the value back.
        item["resposta"] = r.sim ? Json(*r.sim) : Json(nullptr);
        item["obs"] = core::u8(r.obs.trimmed());
        item["obs_alerta"] = r.obs_alerta;
        ps[lista[i].id] = std::move(item);
    }
    obj["observacoes"] = core::u8(a.observacoes.trimmed());
    obj["observacoes_alerta"] = a.observacoes_alerta;
    obj["atualizado_em"] = core::u8(agora);
}

QStringList alertas(const Anamnese& a) {
    QStringList out;
    // The list is also empty for a history with nothing to warn about, so a caller that must tell
    // the two apart checks preenchida, as resumo_do_arquivo does.
    if (!a.preenchida) return out;
    const auto& lista = perguntas();
    for (size_t i = 0; i < lista.size() && i < a.respostas.size(); ++i) {
        const Resposta& r = a.respostas[i];
        const QString obs = uma_linha(r.obs);
        const bool sim = r.sim.value_or(false);
        // A flagged note that is blank once its spaces are collapsed raises no alert.
        const bool nota = r.obs_alerta && !obs.isEmpty();
        // Example with "hipertensao", whose "sim" is not an alert by itself: "sim" with the
        // flagged note "150/90" gives "Pressão alta: 150/90"; the same note unflagged gives
        // nothing.
        if (sim && (lista[i].alerta_se_sim || nota)) {
            // The two-argument arg() substitutes both values in one pass, so a "%1" typed in the
            // note stays as text.
            out << (obs.isEmpty() ? lista[i].rotulo : QStringLiteral("%1: %2").arg(lista[i].rotulo, obs));
        } else if (nota) {
            // Without a "sim" the label would state a condition the patient did not confirm, so
            // the note stands alone.
            out << obs;
        }
    }
    const QString livres = uma_linha(a.observacoes);
    if (a.observacoes_alerta && !livres.isEmpty()) out << livres;
    return out;
}

Resumo resumo_do_arquivo(const QString& ficha_json_path) {
    Resumo r;
    const storage::FichaLida lida = storage::ler_ficha(ficha_json_path);
    switch (lida.estado) {
    case storage::EstadoFicha::ausente:
        r.situacao = Situacao::nao_preenchida;
        return r;
    // Kept apart from nao_preenchida so that a damaged record is not shown as a patient who merely
    // has no history yet.
    case storage::EstadoFicha::ilegivel:
        r.situacao = Situacao::ilegivel;
        return r;
    case storage::EstadoFicha::objeto:
        break;
    }
    const Anamnese a = ler(lida.dados);
    if (!a.preenchida) {
        r.situacao = Situacao::nao_preenchida;
        return r;
    }
    r.alertas = alertas(a);
    r.situacao = r.alertas.isEmpty() ? Situacao::sem_alertas : Situacao::com_alertas;
    return r;
}

// The time is taken once, before the store is called. The lambda holds `a` and `agora` by
// reference, so it must run before this call returns.
void salvar(const QString& base, const QString& slug, const Anamnese& a) {
    const QString agora = storage::_iso_now();
    storage::alterar_ficha_paciente(base, slug, storage::SeAusente::recusar,
                                    [&](Json& ficha) { gravar_em(ficha, a, agora); });
}

}  // namespace anamnese
