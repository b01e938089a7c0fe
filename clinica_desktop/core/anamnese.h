#pragma once

// The patient's medical history (anamnese): a fixed list of yes/no questions, each with an
// optional note, plus free notes. It lives in the patient's ficha.json under the key
// "anamnese":
//
//   "anamnese": {
//     "perguntas": {
//       "alergia_medicamentos": {"resposta": true, "obs": "penicilina", "obs_alerta": false},
//       "diabetes": {"resposta": false, "obs": "", "obs_alerta": false},
//       "gestante": {"resposta": null, "obs": "", "obs_alerta": false},
//       ...
//     },
//     "observacoes": "free text",
//     "observacoes_alerta": false,
//     "atualizado_em": "2026-12-16T09:05:30"
//   }
//
// `resposta` is true (sim), false (não) or null (not answered). The questions are keyed by
// stable ids, so a question's text can be reworded without losing answers. A record without
// the key has no medical history ("not filled in"). Reading is tolerant: a value of the wrong
// type counts as absent, an unknown question id is kept as it is when the history is saved
// again, and nothing in the file makes the reader fail.
//
// Some answers are alerts the dentist must see whenever the patient is the current one
// (allergies, anticoagulants, ...); a note can also be flagged as an alert.

#include "clinica_desktop/core/json_io.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace anamnese {

struct Pergunta {
    const char* id;    // stable key in the file
    QString texto;     // the question as the form asks it
    QString rotulo;    // short form for alerts and reports ("Alergia a látex")
    bool alerta_se_sim;  // a "sim" is an alert by itself
};

// Every question, in the order the form shows them.
const std::vector<Pergunta>& perguntas();
// The question of `id`, or nullptr.
const Pergunta* pergunta(const QString& id);

struct Resposta {
    std::optional<bool> sim;  // nullopt: not answered
    QString obs;              // the note, trimmed
    bool obs_alerta = false;  // the note is an alert
};

struct Anamnese {
    bool preenchida = false;         // the record holds an anamnese object
    std::vector<Resposta> respostas; // one per question, in the order of perguntas()
    QString observacoes;             // free notes
    bool observacoes_alerta = false; // the free notes are an alert
    QString atualizado_em;           // "%Y-%m-%dT%H:%M:%S" of the last save; empty when unknown

    Anamnese();
    Resposta& resposta(const QString& id);
    const Resposta& resposta(const QString& id) const;
};

// The medical history of a record object (the whole ficha.json). Never raises.
Anamnese ler(const core::Json& ficha);

// Writes `a` under "anamnese" of the record object, stamped with `agora`; keys of the record
// and of its old anamnese that this version does not know are kept in their places.
void gravar_em(core::Json& ficha, const Anamnese& a, const QString& agora);

// The alerts' short texts, in the order of the questions, the free notes last:
//  - a "sim" to an alert question: its short form, with the note after a colon when there is
//    one ("Alergia a medicamentos: penicilina");
//  - a note flagged as an alert: the same for a "sim"; the note alone otherwise;
//  - flagged free notes: the notes, on one line.
QStringList alertas(const Anamnese& a);

// What the banner above a patient shows.
enum class Situacao {
    sem_paciente,   // no current patient
    nao_preenchida, // no anamnese in the record
    sem_alertas,    // filled in, nothing to warn about
    com_alertas,    // filled in, with alerts
    ilegivel,       // the record cannot be read
};
struct Resumo {
    Situacao situacao = Situacao::sem_paciente;
    QStringList alertas;
};
// The summary of the record `ficha_json_path` (a ficha.json). Never raises.
Resumo resumo_do_arquivo(const QString& ficha_json_path);

// Saves the medical history into patient `slug`'s record under its lock (read-change-write;
// the other keys stay as they are). The record must exist: raises storage::FichaAusente when
// it does not, storage::FichaIlegivel when it cannot be read, core::ArquivoOcupado while
// another computer holds it and core::ErroArquivo when it cannot be written.
void salvar(const QString& base, const QString& slug, const Anamnese& a);

}  // namespace anamnese
