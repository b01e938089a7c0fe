// The allergy table against medicine lines as a dentist types them: which alert a medicine
// hits, whether it is the class itself or a relative, the words that must not match, and
// the question the prescription form asks.

#include "clinica_desktop/core/alergias.h"

#include <gtest/gtest.h>

using namespace alergias;

// Each row pairs a single alert with a single prescription line, so whatever verificar returns can
// only come from that alert. The rows don't depend on each other; a new case needs just the alert,
// the line and the expected finding.
TEST(Alergias, MedicineLinesAgainstAlerts) {
    struct Caso {
        const char* alerta;
        const char* linha;
        // An empty string is a third case besides nullptr and a class id: there is a finding, but
        // it has no class, because the alert itself names a medicine such as tramadol.
        const char* classe;  // nullptr: no finding
        Gravidade gravidade;
        // For a class finding this is the table's spelling, not the line's: "AMOXICILINA +
        // CLAVULANATO..." gives "amoxicilina" and "Luvas de LATEX" gives "látex". For a finding by
        // name alone it keeps the line's own words without the dose, as in "Cloridrato de
        // tramadol".
        const char* nome;    // the name found in the line
    };
    // Rows that expect no finding also carry P, merely to fill the field; the loop moves on before
    // it compares the severity.
    const auto P = Gravidade::pergunta;
    const auto A = Gravidade::aviso;
    // Severity depends on how the alert reaches the class. With a penicillin alert, cefalexina is
    // only a relative and gives A; with a betalactam alert, cefadroxila belongs to what the alert
    // covers and gives P. An alert that says just "Alergia a medicamentos" names nothing to match,
    // so amoxicilina passes.
    const Caso casos[] = {
        // penicillins and their relatives
        {"Alergia a medicamentos: Penicilina", "Amoxicilina 500 mg", "penicilinas", P, "amoxicilina"},
        {"Alergia a medicamentos: penicilina e dipirona", "AMOXICILINA + CLAVULANATO DE POTÁSSIO 875 mg", "penicilinas", P, "amoxicilina"},
        {"Alergia a medicamentos: penicilinas", "Ampicilina 500mg", "penicilinas", P, "ampicilina"},
        {"Alergia a medicamentos: Penicilina", "Benzetacil 1.200.000 UI", "penicilinas", P, "Benzetacil"},
        {"Alergia a medicamentos: amoxicilina", "Penicilina G benzatina", "penicilinas", P, "penicilina"},
        {"Alergia a medicamentos: Penicilina", "Cefalexina 500 mg", "cefalosporinas", A, "cefalexina"},
        {"Alergia a medicamentos: cefalosporinas", "Amoxil 500", "penicilinas", A, "Amoxil"},
        {"Alergia a betalactâmicos", "Cefadroxila 500 mg", "cefalosporinas", P, "cefadroxila"},
        {"Alergia a medicamentos: Penicilina", "Azitromicina 500 mg", nullptr, P, ""},
        {"Alergia a antibióticos", "Clindamicina 300 mg", "lincosamidas", P, "clindamicina"},
        // sulfas, anti-inflammatories and dipyrone
        {"Alergia a medicamentos: sulfa", "Sulfametoxazol + trimetoprima", "sulfas", P, "sulfametoxazol"},
        {"Alergia a medicamentos: AAS", "Ibuprofeno 600 mg", "aines", P, "ibuprofeno"},
        {"Alergia a medicamentos: anti-inflamatórios", "Ácido acetilsalicílico 500 mg", "aines", P, "ácido acetilsalicílico"},
        {"Alergia a medicamentos: AINEs", "nimesulida 100mg", "aines", P, "nimesulida"},
        {"Alergia a medicamentos: diclofenaco", "Cetoprofeno 100 mg", "aines", P, "cetoprofeno"},
        {"Alergia a medicamentos: Dipirona", "Novalgina gotas", "dipirona", P, "Novalgina"},
        {"Alergia a medicamentos: metamizol", "Dipirona sódica 500 mg", "dipirona", P, "dipirona"},
        {"Alergia a medicamentos: Dipirona", "Paracetamol 750 mg", nullptr, P, ""},
        {"Alergia a medicamentos: Dipirona", "Ibuprofeno 400 mg", nullptr, P, ""},
        // local anaesthetics: a named group narrows the general word
        {"Alergia a anestésicos", "Benzocaína gel 20%", "anestesicos_ester", P, "benzocaína"},
        {"Alergia a anestésicos", "Lidocaína 2% com epinefrina", "anestesicos_amida", P, "lidocaína"},
        {"Alergia a anestésicos: lidocaína", "Articaína 4%", "anestesicos_amida", P, "articaína"},
        {"Alergia a anestésicos: lidocaína", "Benzocaína gel", nullptr, P, ""},
        {"Alergia a anestésicos: procaína", "Tetracaína spray", "anestesicos_ester", P, "tetracaína"},
        {"Reação anterior à anestesia", "Mepivacaína 3%", "anestesicos_amida", P, "mepivacaína"},
        // latex for materials
        {"Alergia a látex", "Luvas de LATEX", "latex", P, "látex"},
        {"Alergia a látex", "Luvas de nitrila", nullptr, P, ""},
        // whole words only, and alerts that are not allergies
        {"Alergia a medicamentos: lidocaína", "Polidocaína", nullptr, P, ""},
        {"Alergia a medicamentos: AAS", "Aasfarma", nullptr, P, ""},
        {"Usa anticoagulante: AAS diário", "Ibuprofeno 600 mg", nullptr, P, ""},
        {"Medicamentos em uso: amoxicilina", "Amoxicilina 500 mg", nullptr, P, ""},
        {"Alergia a medicamentos", "Amoxicilina 500 mg", nullptr, P, ""},
        {"Alérgica a dipirona (teve urticária)", "Dipirona 1 g", "dipirona", P, "dipirona"},
        {"Gestante", "Amoxicilina 500 mg", nullptr, P, ""},
        // a medicine the table does not know, named by the alert itself
        {"Alergia a medicamentos: tramadol", "Cloridrato de tramadol 50 mg", "", P, "Cloridrato de tramadol"},
        {"Alergia a medicamentos: paracetamol e codeína", "Paracetamol 750 mg", "", P, "Paracetamol"},
        {"Alergia a medicamentos: ácido acetilsalicílico", "Ácido tranexâmico 250 mg", nullptr, P, ""},
        {"Medicamentos em uso: tramadol", "Tramadol 50 mg", nullptr, P, ""},
    };
    for (const Caso& c : casos) {
        const auto a = verificar({QString::fromUtf8(c.alerta)}, QString::fromUtf8(c.linha));
        // Names the row in every failure message, since all rows share the same assertions.
        const std::string onde = std::string(c.alerta) + " / " + c.linha;
        if (!c.classe) {
            // An unexpected finding may have no class, so the pointer is tested before its id goes
            // into the message.
            EXPECT_FALSE(a) << onde << " hit " << (a && a->classe ? a->classe->id : "(by name)");
            continue;
        }
        // Fatal, unlike the checks below it, because they dereference the result; a missing
        // finding therefore ends the test and leaves the later rows unchecked.
        ASSERT_TRUE(a) << onde;
        // A null class is turned into "" so that findings by name compare with the rows that
        // expect an empty id.
        EXPECT_STREQ(a->classe ? a->classe->id : "", c.classe) << onde;
        EXPECT_EQ(a->gravidade, c.gravidade) << onde;
        EXPECT_EQ(a->nome, QString::fromUtf8(c.nome)) << onde;
        // The alert comes back whole, as the patient's record words it, and not just the word that
        // matched.
        EXPECT_EQ(a->alerta, QString::fromUtf8(c.alerta)) << onde;
    }
}

TEST(Alergias, AQuestionWinsOverAWarningAndNamesItsAlert) {
    // Several alerts: the one the medicine belongs to is named, even after a warning.
    const QStringList alertas = {"Usa anticoagulante", "Alergia a medicamentos: cefalosporinas", "Gestante",
                                 "Alergia a medicamentos: amoxicilina"};
    // Ampicilina is a penicillin: the cephalosporin alert, second in the list, gives only a
    // warning, while the amoxicilina alert, fourth, gives a question. A search that stopped at its
    // first hit would return the wrong one.
    const auto a = verificar(alertas, "Ampicilina 500 mg");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->gravidade, Gravidade::pergunta);
    EXPECT_EQ(a->alerta, "Alergia a medicamentos: amoxicilina");
    EXPECT_FALSE(verificar({}, "Amoxicilina 500 mg"));
}

TEST(Alergias, TheQuestionsWording) {
    struct Caso {
        const char* alerta;
        const char* linha;
        const char* pergunta;
    };
    // The middle sentence follows the kind of finding: member of the class, cross-reactive
    // relative, or material containing latex. When the alert already names the medicine, the
    // sentence is dropped and the medicine moves into the question. The second alert ends in a
    // full stop to show that it isn't doubled, and "Tramadol 50 mg 10 comprimidos" shows that dose
    // and quantity are left out.
    const Caso casos[] = {
        {"Alergia a medicamentos: Penicilina", "Amoxicilina 500 mg",
         "Paciente com alerta: Alergia a medicamentos: Penicilina.\nAmoxicilina é uma penicilina.\nIncluir mesmo assim?"},
        {"Alergia a medicamentos: Penicilina.", "Cefalexina 500 mg",
         "Paciente com alerta: Alergia a medicamentos: Penicilina.\nCefalexina é uma cefalosporina: pode haver reação "
         "cruzada com penicilinas.\nIncluir mesmo assim?"},
        {"Alergia a medicamentos: dipirona", "Dipirona 500 mg",
         "Paciente com alerta: Alergia a medicamentos: dipirona.\nIncluir Dipirona mesmo assim?"},
        {"Alergia a látex", "Dique de borracha",
         "Paciente com alerta: Alergia a látex.\nDique de borracha contém látex.\nIncluir mesmo assim?"},
        {"Alergia a medicamentos: tramadol", "Tramadol 50 mg 10 comprimidos",
         "Paciente com alerta: Alergia a medicamentos: tramadol.\nIncluir Tramadol mesmo assim?"},
    };
    for (const Caso& c : casos) {
        const auto a = verificar({QString::fromUtf8(c.alerta)}, QString::fromUtf8(c.linha));
        ASSERT_TRUE(a) << c.linha;
        EXPECT_EQ(pergunta(*a), QString::fromUtf8(c.pergunta));
    }
}

TEST(Alergias, Antimicrobials) {
    for (const char* sim : {"Amoxicilina 500 mg", "Azitromicina 500 mg", "Clindamicina 300mg", "Metronidazol 400 mg",
                            "Cefalexina 500 mg", "Doxiciclina 100 mg", "Sulfametoxazol + Trimetoprima"})
        EXPECT_TRUE(antimicrobiano(QString::fromUtf8(sim))) << sim;
    // Clorexidina fights microbes too, but as an antiseptic it must not count here; the empty line
    // must also give false.
    for (const char* nao : {"Dipirona 500 mg", "Ibuprofeno 600 mg", "Clorexidina 0,12%", "Paracetamol 750 mg",
                            "Lidocaína pomada", ""})
        EXPECT_FALSE(antimicrobiano(QString::fromUtf8(nao))) << nao;
}

TEST(Alergias, TheTableHoldsTogether) {
    // Every name compares as a whole word (no empty or accent-only entries), and every
    // relative names a class of the table.
    for (const Classe& c : classes()) {
        for (const QString& m : c.membros) EXPECT_FALSE(normalizar(m).isEmpty()) << c.id;
        // Relatives are stored as ids in text, so a mistyped one would compile and only show up
        // here, as a failed lookup.
        for (const QString& x : c.cruzadas) EXPECT_TRUE(classe(x.toLatin1().constData())) << c.id << " -> " << x.toStdString();
    }
    // Outer spaces go, the accent and capitals are folded, and the hyphen and the tab each become
    // one space; "500MG" stays one word.
    EXPECT_EQ(normalizar(QString::fromUtf8("  Ácido-Acetilsalicílico\t500MG ")), "acido acetilsalicilico 500mg");
}
