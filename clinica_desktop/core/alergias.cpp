/*
 * Matches a medicine line against a patient's allergy alerts and words the question to ask before
 * the medicine goes in. Both texts pass through normalizar and are compared as whole words with
 * one static table of classes, whose normalized copy is kept by index beside it. verificar turns
 * the line into classes and each alert into classes, then looks for the same class or a
 * cross-reacting one; a line the table does not know is compared by its own words instead. The
 * resulting Achado points into the static table, and pergunta turns it into text. antimicrobiano
 * uses the same line lookup without any alerts.
 */
#include "clinica_desktop/core/alergias.h"

#include <cstring>

namespace alergias {

namespace {

// Words that make an alert line an allergy or a reaction (compared as the beginning of a
// word, without accents): "alergia", "alérgico", "reação", "hipersensibilidade"...
const char* const kRaizesDeAlergia[] = {"alerg", "reac", "hipersensib", "intoleran", "anafila"};

// Words of a medicine's name that say nothing of the medicine itself (salts, forms, links):
// a medicine the table does not know is named in an alert by its other words.
const char* const kPalavrasGenericas[] = {
    "acido",   "cloridrato", "sulfato",  "fosfato",    "acetato",  "citrato",   "maleato",    "sodico",
    "sodica",  "potassico",  "potassica", "dissodico", "calcico",  "gluconato", "bromidrato", "mesilato",
    "pomada",  "creme",      "solucao",  "suspensao",  "xarope",   "gotas",     "comprimido", "comprimidos",
    "capsula", "capsulas",   "spray",    "colutorio",  "enxaguatorio", "topico", "topica",   "injetavel",
    "gel",     "oral",       "bucal",    "uso",        "com",      "sem",       "para"};

// A family of classes named by one general word: an alert with the word and no class of the
// family by name hits every class of it ("Alergia a anestésicos" hits both groups; "Alergia a
// anestésicos: lidocaína" only the amides).
struct Familia {
    // Compared by strcmp with Classe::familia, so both must be spelled alike. A class whose
    // familia is "" belongs to no family and is reached only by its own names.
    const char* id;
    QStringList nomes;
};

// These names keep their accents and are normalized at each comparison in classes_do_alerta,
// unlike the class names, which normalizadas() prepares once.
const std::vector<Familia>& familias() {
    static const std::vector<Familia> f = {
        {"anestesicos", {QStringLiteral("anestésico"), QStringLiteral("anestesia"), QStringLiteral("anestésico local")}},
        {"antibioticos", {QStringLiteral("antibiótico"), QStringLiteral("antimicrobiano")}},
    };
    return f;
}

}  // namespace

// The order matters: normalizadas() is read with the same indexes, and a line that belongs to two
// classes is reported under the earlier one when an alert names both. The strings in cruzadas must
// be ids of this table. verificar reads only the list of the medicine's own class, so a relation
// that holds both ways is written in both classes, as penicilinas and cefalosporinas do.
const std::vector<Classe>& classes() {
    static const std::vector<Classe> lista = {
        {"penicilinas", QStringLiteral("penicilinas"), QStringLiteral("é uma penicilina"),
         {QStringLiteral("penicilina"), QStringLiteral("betalactâmico"), QStringLiteral("beta-lactâmico")},
         {QStringLiteral("penicilina"), QStringLiteral("benzilpenicilina"), QStringLiteral("fenoximetilpenicilina"),
          QStringLiteral("amoxicilina"), QStringLiteral("ampicilina"), QStringLiteral("oxacilina"),
          QStringLiteral("dicloxacilina"), QStringLiteral("piperacilina"), QStringLiteral("sultamicilina"),
          QStringLiteral("Amoxil"), QStringLiteral("Clavulin"), QStringLiteral("Benzetacil")},
         {QStringLiteral("cefalosporinas")}, "antibioticos", true},
        {"cefalosporinas", QStringLiteral("cefalosporinas"), QStringLiteral("é uma cefalosporina"),
         {QStringLiteral("cefalosporina"), QStringLiteral("betalactâmico"), QStringLiteral("beta-lactâmico")},
         {QStringLiteral("cefalexina"), QStringLiteral("cefadroxila"), QStringLiteral("cefaclor"),
          QStringLiteral("cefazolina"), QStringLiteral("cefuroxima"), QStringLiteral("cefprozila"),
          QStringLiteral("ceftriaxona"), QStringLiteral("cefotaxima"), QStringLiteral("ceftazidima"),
          QStringLiteral("cefepima"), QStringLiteral("Keflex"), QStringLiteral("Cefamox"), QStringLiteral("Zinnat"),
          QStringLiteral("Rocefin")},
         {QStringLiteral("penicilinas")}, "antibioticos", true},
        {"sulfas", QStringLiteral("sulfas"), QStringLiteral("é uma sulfa"),
         {QStringLiteral("sulfa"), QStringLiteral("sulfonamida")},
         {QStringLiteral("sulfametoxazol"), QStringLiteral("sulfadiazina"), QStringLiteral("sulfassalazina"),
          QStringLiteral("Bactrim")},
         {}, "antibioticos", true},
        {"aines", QStringLiteral("anti-inflamatórios (AINEs)"), QStringLiteral("é um anti-inflamatório (AINE)"),
         {QStringLiteral("AINE"), QStringLiteral("anti-inflamatório"), QStringLiteral("antiinflamatório"),
          QStringLiteral("anti-inflamatório não esteroide")},
         {QStringLiteral("ibuprofeno"), QStringLiteral("diclofenaco"), QStringLiteral("nimesulida"),
          QStringLiteral("cetoprofeno"), QStringLiteral("dexcetoprofeno"), QStringLiteral("ácido acetilsalicílico"),
          QStringLiteral("AAS"), QStringLiteral("naproxeno"), QStringLiteral("piroxicam"), QStringLiteral("meloxicam"),
          QStringLiteral("tenoxicam"), QStringLiteral("lornoxicam"), QStringLiteral("celecoxibe"),
          QStringLiteral("etoricoxibe"), QStringLiteral("ácido mefenâmico"), QStringLiteral("indometacina"),
          QStringLiteral("cetorolaco"), QStringLiteral("aceclofenaco"), QStringLiteral("flurbiprofeno"),
          QStringLiteral("Advil"), QStringLiteral("Alivium"), QStringLiteral("Buscofem"), QStringLiteral("Voltaren"),
          QStringLiteral("Cataflam"), QStringLiteral("Nisulid"), QStringLiteral("Profenid"),
          QStringLiteral("Aspirina"), QStringLiteral("Flanax"), QStringLiteral("Feldene"), QStringLiteral("Arcoxia"),
          QStringLiteral("Celebra"), QStringLiteral("Toragesic"), QStringLiteral("Ponstan")},
         {}, ""},
        {"dipirona", QStringLiteral("dipirona"), QStringLiteral("contém dipirona"),
         {QStringLiteral("dipirona"), QStringLiteral("metamizol"), QStringLiteral("pirazolona")},
         {QStringLiteral("dipirona"), QStringLiteral("metamizol"), QStringLiteral("Novalgina"),
          QStringLiteral("Anador"), QStringLiteral("Magnopyrol"), QStringLiteral("Lisador"),
          QStringLiteral("Buscopan Composto"), QStringLiteral("Dorflex"), QStringLiteral("Neosaldina")},
         {}, ""},
        {"anestesicos_ester", QStringLiteral("anestésicos locais do grupo éster"),
         QStringLiteral("é um anestésico local do grupo éster"),
         {QStringLiteral("éster")},
         {QStringLiteral("benzocaína"), QStringLiteral("procaína"), QStringLiteral("tetracaína"),
          QStringLiteral("cloroprocaína"), QStringLiteral("Benzotop")},
         {}, "anestesicos"},
        {"anestesicos_amida", QStringLiteral("anestésicos locais do grupo amida"),
         QStringLiteral("é um anestésico local do grupo amida"),
         {QStringLiteral("amida")},
         {QStringLiteral("lidocaína"), QStringLiteral("xilocaína"), QStringLiteral("articaína"),
          QStringLiteral("mepivacaína"), QStringLiteral("prilocaína"), QStringLiteral("bupivacaína"),
          QStringLiteral("ropivacaína"), QStringLiteral("Xylocaína"), QStringLiteral("Septanest"),
          QStringLiteral("Citanest"), QStringLiteral("Citocaína"), QStringLiteral("Neocaína"),
          QStringLiteral("Marcaína"), QStringLiteral("EMLA")},
         {}, "anestesicos"},
        {"latex", QStringLiteral("látex"), QStringLiteral("contém látex"),
         {QStringLiteral("látex")},
         {QStringLiteral("látex"), QStringLiteral("borracha natural"), QStringLiteral("dique de borracha")},
         {}, ""},
        // The other antibiotics: an allergy to one of them asks for its relatives, and each
        // makes a prescription of two copies.
        {"macrolideos", QStringLiteral("macrolídeos"), QStringLiteral("é um macrolídeo"),
         {QStringLiteral("macrolídeo")},
         {QStringLiteral("azitromicina"), QStringLiteral("claritromicina"), QStringLiteral("eritromicina"),
          QStringLiteral("espiramicina"), QStringLiteral("roxitromicina"), QStringLiteral("Zitromax"),
          QStringLiteral("Astro"), QStringLiteral("Klaricid"), QStringLiteral("Rodogyl")},
         {}, "antibioticos", true},
        {"lincosamidas", QStringLiteral("lincosamidas"), QStringLiteral("é uma lincosamida"),
         {QStringLiteral("lincosamida")},
         {QStringLiteral("clindamicina"), QStringLiteral("lincomicina"), QStringLiteral("Dalacin")},
         {}, "antibioticos", true},
        {"nitroimidazois", QStringLiteral("nitroimidazóis"), QStringLiteral("é um nitroimidazol"),
         {QStringLiteral("nitroimidazol")},
         {QStringLiteral("metronidazol"), QStringLiteral("tinidazol"), QStringLiteral("secnidazol"),
          QStringLiteral("Flagyl"), QStringLiteral("Rodogyl")},
         {}, "antibioticos", true},
        {"tetraciclinas", QStringLiteral("tetraciclinas"), QStringLiteral("é uma tetraciclina"),
         {QStringLiteral("tetraciclina")},
         {QStringLiteral("tetraciclina"), QStringLiteral("doxiciclina"), QStringLiteral("minociclina"),
          QStringLiteral("limeciclina"), QStringLiteral("Vibramicina")},
         {}, "antibioticos", true},
        {"quinolonas", QStringLiteral("quinolonas"), QStringLiteral("é uma quinolona"),
         {QStringLiteral("quinolona"), QStringLiteral("fluoroquinolona")},
         {QStringLiteral("ciprofloxacino"), QStringLiteral("levofloxacino"), QStringLiteral("moxifloxacino"),
          QStringLiteral("norfloxacino"), QStringLiteral("ofloxacino")},
         {}, "antibioticos", true},
        {"outros_antimicrobianos", QStringLiteral("antimicrobianos"), QStringLiteral("é um antimicrobiano"),
         {},
         {QStringLiteral("trimetoprima"), QStringLiteral("nitrofurantoína"), QStringLiteral("fosfomicina"),
          QStringLiteral("vancomicina"), QStringLiteral("gentamicina"), QStringLiteral("amicacina"),
          QStringLiteral("neomicina"), QStringLiteral("rifampicina"), QStringLiteral("cloranfenicol"),
          QStringLiteral("linezolida")},
         {}, "antibioticos", true},
    };
    return lista;
}

// `id` must not be null, since strcmp reads it. The pointer stays valid for the whole run because
// the static vector is never changed after it is built.
const Classe* classe(const char* id) {
    for (const Classe& c : classes())
        if (std::strcmp(c.id, id) == 0) return &c;
    return nullptr;
}

// Form D splits "é" into "e" and a combining accent, so dropping the accent leaves the plain
// letter. Punctuation becomes a space: "Beta-lactâmico" gives "beta lactamico", which is why the
// table also lists "betalactâmico" as a separate word.
QString normalizar(const QString& texto) {
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (const QChar c : d) {
        // The accent has to go before the letter test below. It is not a letter, so it would
        // become a space and cut "látex" into "la tex".
        if (c.category() == QChar::Mark_NonSpacing) continue;
        out += c.isLetterOrNumber() ? c.toLower() : QChar(u' ');
    }
    // Leaves exactly one space between words and none at the ends, which the searches for ' ' +
    // term + ' ' depend on.
    return out.simplified();
}

namespace {

// The table's words in their compared form, made once.
struct Normalizada {
    // Parallel to the lists of the class with the same index: membros[k] is the normalized form of
    // that class's membros[k], so a match here leads back to the name as the table writes it.
    QStringList nomes, membros;
};
const std::vector<Normalizada>& normalizadas() {
    // The lambda runs on the first call only. Entries are pushed in the order of classes(), and
    // none may be skipped or sorted, or the shared index would point at another class.
    static const std::vector<Normalizada> n = [] {
        std::vector<Normalizada> v;
        for (const Classe& c : classes()) {
            Normalizada x;
            for (const QString& s : c.nomes) x.nomes << normalizar(s);
            for (const QString& s : c.membros) x.membros << normalizar(s);
            v.push_back(std::move(x));
        }
        return v;
    }();
    return n;
}

// Whether the compared text (with a space at each end) holds `termo` as whole words, in the
// singular or with a final "s".
bool tem_termo(const QString& texto_com_espacos, const QString& termo) {
    // An empty term would search for two spaces in a row, which is exactly what com_espacos gives
    // for an empty text, and so would match it.
    if (termo.isEmpty()) return false;
    // Both arguments must already be normalized. " alergia a penicilinas " holds "penicilina"
    // through the second search, while "sulfa" is not found in " sulfametoxazol ". Only a final
    // "s" counts as a plural, so a name with another plural needs its own entry.
    return texto_com_espacos.contains(u' ' + termo + u' ') || texto_com_espacos.contains(u' ' + termo + QStringLiteral("s "));
}

// The added spaces let the first and the last word match like those in the middle.
QString com_espacos(const QString& t) { return u' ' + normalizar(t) + u' '; }

// The space comes only before the root, so it matches the beginning of a word: "alerg" is found in
// " alergica " but not in " antialergico ". The roots must be written in lower case without
// accents, as the normalized text is.
bool fala_de_alergia(const QString& alerta_com_espacos) {
    for (const char* raiz : kRaizesDeAlergia)
        if (alerta_com_espacos.contains(u' ' + QString::fromLatin1(raiz))) return true;
    return false;
}

// The classes an allergy alert names: by a class word or a member's name, and the whole
// family for a general word when none of the family is named.
std::vector<size_t> classes_do_alerta(const QString& alerta) {
    std::vector<size_t> r;
    const QString t = com_espacos(alerta);
    if (!fala_de_alergia(t)) return r;
    const auto& cs = classes();
    const auto& ns = normalizadas();
    // A member's name counts as its whole class: "Alergia a amoxicilina" yields penicilinas, so
    // another penicillin is questioned too. One word may name several classes; "betalactâmico"
    // yields both penicilinas and cefalosporinas.
    for (size_t i = 0; i < cs.size(); ++i) {
        bool nomeada = false;
        for (const QString& n : ns[i].nomes) nomeada = nomeada || tem_termo(t, n);
        for (const QString& m : ns[i].membros) nomeada = nomeada || tem_termo(t, m);
        if (nomeada) r.push_back(i);
    }
    // Runs after the class pass because it needs to know what that pass found. "Reação anterior à
    // anestesia" names no class, so both anaesthetic groups are added.
    for (const Familia& f : familias()) {
        bool geral = false;
        for (const QString& n : f.nomes) geral = geral || tem_termo(t, normalizar(n));
        if (!geral) continue;
        bool algum = false;
        for (size_t i : r) algum = algum || std::strcmp(cs[i].familia, f.id) == 0;
        // A class of the family was named, so the general word only introduces it: "Alergia a
        // anestésicos: lidocaína" stays with anestesicos_amida alone.
        if (algum) continue;
        // No class of this family is in `r` at this point, so nothing is added twice.
        for (size_t i = 0; i < cs.size(); ++i)
            if (std::strcmp(cs[i].familia, f.id) == 0) r.push_back(i);
    }
    return r;
}

// The classes the medicine line belongs to, each with the first of its names found there.
std::vector<std::pair<size_t, QString>> classes_da_linha(const QString& linha) {
    // A line can belong to more than one class: "Rodogyl" is listed under macrolideos and
    // nitroimidazois and gives two entries. Only member names are searched, not the words that
    // name a class.
    std::vector<std::pair<size_t, QString>> r;
    const QString t = com_espacos(linha);
    const auto& cs = classes();
    const auto& ns = normalizadas();
    for (size_t i = 0; i < cs.size(); ++i) {
        for (qsizetype k = 0; k < ns[i].membros.size(); ++k) {
            if (tem_termo(t, ns[i].membros[k])) {
                // Takes the name from classes(), not from the normalized list, so that messages
                // show accents and brand capitals: "LIDOCAINA 2%" gives "lidocaína".
                r.emplace_back(i, cs[i].membros[k]);
                // One entry per class is enough. When a line holds two members of a class, the one
                // listed earlier in the table is reported.
                break;
            }
        }
    }
    return r;
}

// A medicine line's own words: those before its first number, in their compared form,
// without the generic ones and the short ones ("de", "da"). "Cloridrato de tramadol 50 mg"
// gives "tramadol".
QStringList palavras_proprias(const QString& linha) {
    QStringList r;
    for (const QString& p : normalizar(linha).split(u' ', Qt::SkipEmptyParts)) {
        if (p.front().isDigit()) break;
        // A line with nothing but short or generic words before its number gives an empty list,
        // and verificar then finds nothing for it.
        if (p.size() < 4) continue;
        bool generica = false;
        // Compared for equality with a normalized word, so the generic words must be written
        // without accents, and plurals listed apart ("comprimido", "comprimidos").
        for (const char* g : kPalavrasGenericas) generica = generica || p == QLatin1String(g);
        if (!generica) r << p;
    }
    return r;
}

// The line as typed up to its first number: "Tramadol 50 mg" gives "Tramadol".
QString nome_digitado(const QString& linha) {
    const QString t = linha.simplified();
    qsizetype fim = t.size();
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Only a digit that begins a word ends the name: "Vitamina B12 500 mg" gives "Vitamina
        // B12", because the "1" follows a "B" and the "5" follows a space.
        if (t[i].isDigit() && (i == 0 || t[i - 1] == u' ')) {
            fim = i;
            break;
        }
    }
    return t.left(fim).trimmed();
}

}  // namespace

// Takes one of two routes for the whole call. With a class found for the line, alerts are compared
// by class; otherwise by the line's own words. Returns at the first question, but a warning has to
// wait until the remaining alerts have been looked at.
std::optional<Achado> verificar(const QStringList& alertas, const QString& linha) {
    const auto da_linha = classes_da_linha(linha);
    // Own words are collected only when the table does not know the line, so a known medicine is
    // never judged by the other words typed beside it.
    const QStringList proprias = da_linha.empty() ? palavras_proprias(linha) : QStringList();
    const auto& cs = classes();
    // The first cross-reaction, held back because a later alert may name the class itself. For
    // "Amoxicilina 500 mg" with the alerts "Alergia a cefalexina" and "Alergia a penicilina", the
    // first alert sets this and the second returns a question instead.
    std::optional<Achado> aviso;
    for (const QString& alerta : alertas) {
        // A medicine the table does not know, named by the allergy alert itself.
        if (!proprias.isEmpty()) {
            const QString t = com_espacos(alerta);
            if (!fala_de_alergia(t)) continue;
            // One matching word is enough. The Achado then has null classes, so whoever reads it
            // must test them before use, as pergunta does.
            for (const QString& p : proprias)
                if (tem_termo(t, p)) return Achado{alerta.trimmed(), nome_digitado(linha), nullptr, nullptr, Gravidade::pergunta, true};
            continue;
        }
        const auto do_alerta = classes_do_alerta(alerta);
        for (const auto& [i, nome] : da_linha) {
            for (size_t j : do_alerta) {
                // The same class on both sides. The last field tells whether the alert holds the
                // name found in the line: with "Alergia a penicilina" it is false for amoxicilina,
                // with "Alergia a amoxicilina" it is true.
                if (i == j) {
                    return Achado{alerta.trimmed(), nome, &cs[i], &cs[j], Gravidade::pergunta,
                                  tem_termo(com_espacos(alerta), normalizar(nome))};
                }
                // `!aviso` keeps the earliest warning. The search goes on after it, since an equal
                // class can still turn up.
                if (!aviso && cs[i].cruzadas.contains(QString::fromLatin1(cs[j].id)))
                    aviso = Achado{alerta.trimmed(), nome, &cs[i], &cs[j], Gravidade::aviso, false};
            }
        }
    }
    return aviso;
}

QString pergunta(const Achado& a) {
    // A copy without its final punctuation, because the sentence below adds its own full stop:
    // "Alergia a látex." would otherwise end in two.
    QString alerta = a.alerta;
    while (alerta.endsWith(u'.') || alerta.endsWith(u';') || alerta.endsWith(u',')) alerta.chop(1);
    QString nome = a.nome;
    // The table writes generic names in lower case, and the name may begin a sentence here. The
    // test guards the access to the first character.
    if (!nome.isEmpty()) nome[0] = nome[0].toUpper();
    // Each sentence is filled by its own arg() before being joined, so a "%1" typed in an alert
    // stays plain text and is not taken as a place to fill.
    QString s = QStringLiteral("Paciente com alerta: %1.\n").arg(alerta);
    if (a.gravidade == Gravidade::aviso && a.classe && a.classe_alerta)
        s += QStringLiteral("%1 %2: pode haver reação cruzada com %3.\n").arg(nome, a.classe->frase, a.classe_alerta->rotulo);
    else if (!a.nomeado_no_alerta && a.classe)
        s += QStringLiteral("%1 %2.\n").arg(nome, a.classe->frase);
    // When the alert names the medicine, no sentence above has mentioned it, so the question does:
    // "Incluir Tramadol mesmo assim?". Otherwise the middle sentence has already given the name.
    return s + (a.nomeado_no_alerta ? QStringLiteral("Incluir %1 mesmo assim?").arg(nome)
                                    : QStringLiteral("Incluir mesmo assim?"));
}

// Depends on the flag of each class found, so a line the table does not know gives false. All
// classes of the line are tried, as a combined product may be flagged through any of them.
bool antimicrobiano(const QString& linha) {
    const auto& cs = classes();
    for (const auto& [i, nome] : classes_da_linha(linha))
        if (cs[i].antimicrobiano) return true;
    return false;
}

}  // namespace alergias
