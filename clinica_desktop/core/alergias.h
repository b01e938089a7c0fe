#pragma once

// Which medicines and materials a patient's allergy alerts speak against, and which
// medicines are antimicrobials (whose prescription goes out in two copies).
//
// The knowledge is one table of classes (penicillins, cephalosporins, sulfas, NSAIDs,
// dipyrone, the two groups of local anaesthetics, latex, and the other antibiotics), each
// with the words that name it in an alert and the names of its members, generic and brand.
// Extending it is adding a name to a list. Words are compared without accents or case,
// whole words only ("lidocaína" is not found in "polidocaína"), a final "s" allowed.
//
// An alert line speaks of allergies when it says so ("Alergia a medicamentos: penicilina",
// "Alergia a látex", "Reação anterior à anestesia", "alérgica a dipirona"); other alerts
// ("Usa anticoagulante: AAS diário") name medicines for another reason and are left alone.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace alergias {

struct Classe {
    const char* id;
    QString rotulo;           // the class in the plural, for messages: "penicilinas"
    QString frase;            // what a member is: "é uma penicilina"
    QStringList nomes;        // words that name the whole class in an alert: "penicilina", "betalactâmico"
    QStringList membros;      // its medicines (or materials): "amoxicilina", "Amoxil"
    QStringList cruzadas;     // ids of classes whose allergy may also react to this one
    const char* familia = ""; // classes told apart inside a family ("anestésicos" alone means all of them)
    bool antimicrobiano = false;
};

// Every class, in the order they are looked at.
const std::vector<Classe>& classes();
const Classe* classe(const char* id);

// What adding a medicine would be, for a patient with these alerts.
enum class Gravidade {
    pergunta,  // it belongs to a class the alert names: ask before it goes on the prescription
    aviso,     // it is a relative of that class (cross-reactivity): warn, and ask as well
};
struct Achado {
    QString alerta;              // the alert line it hits, as the patient's alerts show it
    QString nome;                // the name found in the medicine line, as the table writes it
                                 // (as typed, for a medicine the table does not know)
    const Classe* classe;        // the medicine's class; null for a medicine the table does
                                 // not know that the alert names by name
    const Classe* classe_alerta; // the class the alert names (null as above)
    Gravidade gravidade;
    bool nomeado_no_alerta;      // the alert names this very medicine
};

// The first thing the medicine line (`linha`, as typed: "Amoxicilina 500 mg") hits among
// the alerts, a question before a warning; nothing when it is clear. Besides the table, an
// allergy alert that names the medicine itself ("Alergia a medicamentos: tramadol" for
// "Cloridrato de tramadol 50 mg") asks as well: the medicine's name is the words before its
// first number, less the words of salts and forms ("cloridrato", "pomada").
std::optional<Achado> verificar(const QStringList& alertas, const QString& linha);

// The question for the user: "Paciente com alerta: Alergia a medicamentos: Penicilina.
// Amoxicilina é uma penicilina. Incluir mesmo assim?" (one sentence a line).
QString pergunta(const Achado& a);

// Whether the medicine line names an antimicrobial of the table.
bool antimicrobiano(const QString& linha);

// Text as the table compares it: no accents, lower case, letters and digits in words
// separated by one space.
QString normalizar(const QString& texto);

}  // namespace alergias
