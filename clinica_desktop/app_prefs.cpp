/*
 * Keeps this computer's preferences in one JSON file. Setters load the preferences, change their
 * own keys and write everything back, while getters read the file again, so no copy stays in
 * memory. load_prefs starts from defaults, which is why the other functions can index a known key
 * without checking that it exists.
 */
#include "clinica_desktop/app_prefs.h"

#include "clinica_desktop/core/storage.h"
#include "comum/log.h"

#include <QDir>

namespace app_prefs {

namespace {
// The keys load_prefs takes from the file. A new preference must be added here and in defaults, or
// its stored value is ignored and lost at the next setter's save.
const char* const kChaves[] = {"ambiente", "consultorio", "remember_last", "consultorios"};
}

Json defaults() {
    Json d = Json::object();
    d["ambiente"] = nullptr;
    d["consultorio"] = nullptr;
    d["remember_last"] = true;
    d["consultorios"] = Json::array({"Sala 1"});
    return d;
}

QString prefs_path(const QString& base) {
    // This computer's own file: it stays in the default data root when the clinic's data
    // lives in a shared folder.
    return QDir(storage::config_local(base)).filePath(QStringLiteral("app_prefs.json"));
}

Json load_prefs(const QString& base) {
    Json prefs = defaults();
    const auto lido = core::ler_objeto_json(prefs_path(base));
    if (!lido) return prefs;
    for (const char* chave : kChaves) {
        const auto it = lido->find(chave);
        if (it != lido->end()) prefs[chave] = *it;
    }
    return prefs;
}

void save_prefs(const QString& base, const Json& prefs) {
    // A key absent from `prefs` is written with its default, not with the value already in the
    // file.
    Json saida = defaults();
    if (prefs.is_object()) {
        for (const auto& [chave, valor] : prefs.items()) saida[chave] = valor;
    }
    const QString caminho = prefs_path(base);
    try {
        core::gravar_json_atomico(caminho, saida);
    } catch (const std::exception& e) {
        // The failure goes only to the log: the caller is not told, and the next load gives the
        // old values.
        comum::log_linha(QStringLiteral("[PREFS] Falha ao salvar app_prefs.json: %1").arg(QString::fromUtf8(e.what())));
    }
}

void set_ambiente(const QString& base, const std::optional<QString>& ambiente,
                  const std::optional<QString>& consultorio) {
    Json prefs = load_prefs(base);
    Json amb = nullptr;
    // Any other name is stored as null. The room is kept only with "consultorio", so choosing
    // "recepcao" clears it.
    if (ambiente && (*ambiente == QLatin1String("recepcao") || *ambiente == QLatin1String("consultorio")))
        amb = core::u8(*ambiente);
    prefs["ambiente"] = amb;
    if (amb == "consultorio" && consultorio)
        prefs["consultorio"] = core::u8(*consultorio);
    else
        prefs["consultorio"] = nullptr;
    save_prefs(base, prefs);
}

std::pair<Json, Json> get_ambiente(const QString& base) {
    const Json prefs = load_prefs(base);
    return {prefs["ambiente"], prefs["consultorio"]};
}

QStringList get_consultorios(const QString& base) {
    const Json prefs = load_prefs(base);
    const Json& salas = prefs["consultorios"];
    if (!salas.is_array() || salas.empty()) return {QStringLiteral("Sala 1")};
    QStringList nomes;
    // An entry that is not text is shown as its JSON text: 2 gives "2".
    for (const Json& s : salas) nomes << (s.is_string() ? core::qs(s.get<std::string>()) : core::qs(s.dump()));
    return nomes;
}

void set_consultorios(const QString& base, const Json& nomes) {
    if (!nomes.is_array() || nomes.empty()) return;
    Json prefs = load_prefs(base);
    Json lista = Json::array();
    for (const Json& n : nomes) {
        const QString texto = (n.is_string() ? core::qs(n.get<std::string>()) : core::qs(n.dump())).trimmed();
        if (!texto.isEmpty()) lista.push_back(core::u8(texto));
    }
    // If all the names are blank this stores an empty list, and get_consultorios then answers
    // "Sala 1".
    prefs["consultorios"] = lista;
    save_prefs(base, prefs);
}

void set_remember_last(const QString& base, bool flag) {
    Json prefs = load_prefs(base);
    prefs["remember_last"] = flag;
    save_prefs(base, prefs);
}

bool get_remember_last(const QString& base) { return verdadeiro(load_prefs(base)["remember_last"]); }

// Reads a flag of any JSON type: null, 0, empty text and empty lists or objects are false. The
// text "false" is true, as it is not empty.
bool verdadeiro(const Json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>() != 0;
    if (v.is_number_float()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get<std::string>().empty();
    if (v.is_array() || v.is_object()) return !v.empty();
    return true;
}

}  // namespace app_prefs
