#pragma once

// The patient record, ficha.json, kept in each patient folder.
//
// One JSON object per patient. Several screens write it, and each one owns only some keys:
//   - the patient form: nome, cpf, telefone, email, endereco, nascimento, atualizado_em, and
//     it carries agendamentos over;
//   - the agenda: appends one item to agendamentos;
//   - the agreed-value dialog: replaces orcamento;
//   - the medical history (anamnese): replaces anamnese;
//   - save_patient_profile: replaces the whole file with the six personal keys, keeping
//     only anamnese.
// Every writer reads the whole file, changes its own keys and writes the whole object back
// atomically (temporary file beside it, flushed and synced, renamed over the old one), so a
// failed write always leaves the previous record as it was. Keys keep their place; a key
// that did not exist goes at the end.
//
// Writers of other screens should go through alterar_ficha / alterar_ficha_paciente:
//
//     storage::alterar_ficha_paciente(base, slug, storage::SeAusente::criar,
//         [&](core::Json& ficha) {
//             auto& lista = ficha["agendamentos"];
//             if (!lista.is_array()) lista = core::Json::array();
//             lista.push_back(item);
//         });
//
// It refuses (FichaIlegivel) to write over a record that exists but cannot be read as a
// JSON object, so a damaged file is never replaced by a smaller one; with SeAusente::recusar
// it also refuses (FichaAusente) when the patient has no record yet.
//
// Every writer holds the record's lock (core::TravaArquivo) from its read to its write and
// fences its commit (core::alterar_sob_trava), so writers on other computers sharing the data
// folder never lose each other's keys, even when one of them lost its lock while it slept;
// when the lock stays taken, the writer raises core::ArquivoOcupado and the file is unchanged.
// `alterar` may therefore run more than once, each time on the record as it is then.

#include "clinica_desktop/core/json_io.h"

#include <QString>
#include <functional>
#include <optional>

namespace storage {

// What was found at a record's path.
enum class EstadoFicha {
    ausente,   // no file there
    objeto,    // a readable JSON object
    ilegivel,  // a file that cannot be read, is empty, is not JSON or is not a JSON object
};

struct FichaLida {
    EstadoFicha estado = EstadoFicha::ausente;
    core::Json dados = core::Json::object();  // the object; empty unless estado == objeto
    QByteArray bruto;                         // the file's bytes as read (for a backup copy)
};

// Reads the record at `caminho` (a ficha.json path). Never raises.
FichaLida ler_ficha(const QString& caminho);

// Raised by the writers below. Both derive from core::ErroArquivo, whose text is ready for a
// log line, so a caller that only logs failures can catch ErroArquivo.
class FichaIlegivel : public core::ErroArquivo {
public:
    using core::ErroArquivo::ErroArquivo;
};
// With a message for the user when the record vanished from a patient folder that still holds
// the patient's other files (mensagem() empty otherwise: the screen says it its own way).
class FichaAusente : public core::ErroParaUsuario {
public:
    explicit FichaAusente(const std::string& detalhe, QString mensagem = {})
        : core::ErroParaUsuario(std::move(mensagem), detalhe) {}
};

// What a writer does when the patient has no ficha.json yet.
// A record missing from a folder that holds other files of the patient (its sessions, its
// charts), or one this program read or wrote earlier in the run, was there and should be: it is
// waited for a moment (a replace in flight on a share that does not replace in one step) and, if
// still missing, refused with FichaAusente even with SeAusente::criar, so that no record holding
// only one screen's keys replaces it.
enum class SeAusente {
    criar,    // start from an empty object (a patient folder with nothing else in it)
    recusar,  // raise FichaAusente and write nothing
};

// Read-change-write of the record at `caminho`: reads it, hands the object to `alterar`
// (which changes only its own keys) and writes the whole object back atomically.
// Raises FichaIlegivel when the file exists but is not a readable JSON object, FichaAusente
// (with SeAusente::recusar) when it is missing, and core::ErroArquivo when the write fails;
// in all these cases the file on disk is unchanged. An exception thrown by `alterar` passes
// through, also with nothing written. Returns the object written.
core::Json alterar_ficha(const QString& caminho, SeAusente se_ausente,
                         const std::function<void(core::Json& ficha)>& alterar);

// The same for the record of patient `nome` (a name or a slug): ficha_path(base, nome),
// whose folder is created when missing (ErroArquivo when it cannot be).
core::Json alterar_ficha_paciente(const QString& base, const QString& nome, SeAusente se_ausente,
                                  const std::function<void(core::Json& ficha)>& alterar);

// Writes ficha.json of patient_folder(nome) with exactly nome, cpf, telefone, email,
// endereco (each trimmed) and atualizado_em (now), replacing whatever file was there; only
// the patient's medical history (`anamnese`, when the old record holds it as an object) is
// kept, after those six keys.
// Returns the path written. Raises core::ErroArquivo when the folder or file cannot be written.
QString save_patient_profile(const QString& base, const QString& nome, const QString& cpf,
                             const QString& telefone, const QString& email,
                             const QString& endereco);

// The record of patient `nome` (a name or a slug) as an object; an empty object when the
// file is missing, unreadable, not JSON or not an object, or when the patient folder cannot
// be made. Creates the patient folder when missing. Never raises.
core::Json load_patient_profile(const QString& base, const QString& nome);

// The name to show for a patient slug: the record's `nome`, trimmed, when it is a non-empty
// text; otherwise the title form of the slug (maria_da_silva -> Maria Da Silva). Empty text
// for an empty slug. Creates the patient folder when missing. Never raises.
QString nome_exibicao_paciente(const QString& base, const QString& paciente_slug);

// ---- the patient form's save ------------------------------------------------------------

// The inputs of the patient form: the six of every record, then the patient's sex and
// guardian, which records hold only once they were given.
struct CamposFicha {
    QString nome, cpf, email, telefone, endereco, nascimento;
    QString sexo = {};  // "feminino", "masculino" or empty
    QString resp_nome = {}, resp_cpf = {}, resp_telefone = {}, resp_relacao = {};
};

struct FichaSalva {
    QString slug;            // the patient's folder name
    QString caminho;         // the ficha.json written
    QString copia_ilegivel;  // where an unreadable old record was kept; empty when none
};

// The patient form's save. Writes nome, cpf, telefone, email, endereco, nascimento (trimmed)
// and atualizado_em, in this order, then agendamentos: carried over when the old record holds
// it as a list, an empty list when there was no record, left out otherwise. Every other key
// of the old record (orcamento, above all) is kept after them in its order. `sexo` and
// `responsavel` ({nome, cpf, telefone, relacao}) are written in their place when the record
// had them, else at the end, and only when given or already there (an emptied guardian is
// taken out).
// An old record that cannot be read, or whose agendamentos is not a list, is not lost: its
// bytes are first copied beside it as "ficha.json.ilegivel_{ts}", then the new record is
// written.
// The name must be non-empty after trimming (the caller checks). Raises core::ErroArquivo
// when the folder or a file cannot be written; the old record is then unchanged. A record this
// program read or wrote earlier in the run, or one whose (still existing) folder holds the
// patient's other files, that is missing now is waited for and, if it stays missing, refused
// with FichaAusente: the form creates a record for a patient without one, not in place of one
// that vanished for a moment. `recriar` is the user's answer to that refusal: the record is
// made again from the form (what only the old record held is not brought back).
// With `pasta`, the record goes into that patient folder instead of the name's slug (a
// namesake saved as another patient, see pasta_para_outro).
FichaSalva salvar_ficha_formulario(const QString& base, const CamposFicha& campos, const QString& pasta = {},
                                   bool recriar = false);

// ---- namesakes ------------------------------------------------------------------------------
//
// Two people with the same name share one slug, so the form's save of the second would
// replace the first one's data. Before saving, the form asks when the folder of the name's slug
// holds another person; the second person then gets a folder of their own, the slug with a
// number ("jose_da_silva_2"): a slug too, so every search, list and reader finds it by its name.

// A patient stored in the folder a save would use.
struct Homonimo {
    QString slug;  // the folder
    QString nome, cpf, nascimento;  // as stored (text values only)
};

// Whether the stored record and the typed fields name different people: both have a CPF and
// the digits differ, or both have a birth date and it differs (compared by its numbers, so
// "1/2/1990" is "01/02/1990"). A record without a name (one the agenda made) or without these
// data is taken as the same person.
bool outra_pessoa(const core::Json& ficha, const CamposFicha& campos);

// The patient in the folder of the name's slug when it is another person than the one typed;
// nothing when the folder has no record, an unreadable one, or the same person. Never raises.
std::optional<Homonimo> homonimo_diferente(const QString& base, const CamposFicha& campos);

// The folder for the typed patient as "another patient": the first of slug_2, slug_3, ...
// whose record is this same person (the same CPF, or the same birth date), so that saving
// them again updates them; else the first of those folders that does not exist yet.
QString pasta_para_outro(const QString& base, const CamposFicha& campos);

}  // namespace storage
