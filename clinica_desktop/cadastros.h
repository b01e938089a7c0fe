#pragma once

// Rules of the patient registry that need no widget: the search over the patient folders
// (by name slug and by CPF), the labels of a patient's chart records and the footer lines
// made from the clinic settings. The agenda's patient search uses the same name search.

#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/json_io.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <QStringList>
#include <functional>
#include <optional>

namespace cadastros {

// Sub-folders of the patients folder `raiz` (plain files are ignored), ordered by their
// names in lower case.
QStringList pastas_pacientes(const QString& raiz);

// The search: `nome` (trimmed; empty means no name filter) is turned into its slug and must
// be a substring of the folder name; `cpf` (trimmed; empty means no CPF filter) must have the
// digits of the folder's ficha.json `cpf`, whatever punctuation either side has (a query
// without any digit must equal the stored text, trimmed). A folder without a readable record
// never passes the CPF filter. Order as in pastas_pacientes.
QStringList buscar(const QString& raiz, const QString& nome, const QString& cpf);

// The same search with the CPFs known already (the agenda's index holds each record's):
// `cpf_da_pasta` gives a folder's stored CPF as text, or nothing when it has no readable
// record. No record is read.
QStringList buscar(const QString& raiz, const QString& nome, const QString& cpf,
                   const std::function<std::optional<QString>(const QString& pasta)>& cpf_da_pasta);

// "Atendimento 14/03/25" from the record's time (its file name's stamp, else its
// modification time), or "Atendimento" when the record has no time.
QString rotulo_atendimento(const QString& caminho_json);

// The folder of a patient named as the registry and agenda lists show it. A folder that
// already exists under the patients folder with exactly that name is used as it is (so a
// folder whose name is not a clean slug still reaches its own records); any other name goes
// through the store's patient_folder. With `sub`, that subfolder, created when missing.
// Raises core::ErroArquivo when a folder cannot be created.
QString pasta_paciente(const QString& base, const QString& nome, const QString& sub = {});

// ---- patients as lists and labels show them ------------------------------------------------

// One patient as lists show it: the folder and what its record holds.
struct PacienteLista {
    QString pasta;
    QString nome;        // the record's name; empty when it has none
    QString nascimento;  // as typed
    QString cpf;         // as typed
};

// The name as people compare names: without accents, case or extra blanks ("José  da Silva"
// and "jose da silva" are one name; "Ana/Lima" and "Ana Lima" are not).
QString nome_comparavel(const QString& nome);

// The name a patient is shown by: the record's name, else the title form of the folder.
QString nome_mostrado(const PacienteLista& p);

// What tells a patient from a namesake: "nasc. 01/02/1990, CPF 529.982.247-25" (each when
// known), else "sem data de nascimento nem CPF".
QString distintivo(const PacienteLista& p);

// How many patients share each name (by nome_comparavel of nome_mostrado).
QHash<QString, int> contar_nomes(const QVector<PacienteLista>& todos);

// The label of `p` in lists and on screens: its name, followed by " — " and distintivo when
// another patient of `contagem` has the same name.
QString rotulo_paciente(const PacienteLista& p, const QHash<QString, int>& contagem);

// The three footer lines of the registry from the clinic settings.
struct Rodape {
    QString linha1;  // clinic name
    QString linha2;  // "Dr(a). {dentista}  CRO {cro}", trimmed
    QString linha3;  // address, telephone and e-mail that are not empty, joined by " • "
};
Rodape rodape_clinica(const config_clinica::ConfigClinica& cfg);

}  // namespace cadastros
