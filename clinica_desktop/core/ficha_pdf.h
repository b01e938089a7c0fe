#pragma once

// The treatment history of one patient as an A4 PDF ("FICHA DE ATENDIMENTO
// ODONTOLÓGICO"): the clinic's logo and identity, the patient, one table row per tooth
// annotation of every saved chart, the agreed treatment value and a closing line. Also the
// gathering of that history from the patient's chart records.

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/pdf_base.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ficha_pdf {

// One table row.
struct EntradaHistorico {
    QDateTime data;     // the record's date and time
    QString descricao;  // "Dente 11 – Restauração", or the text alone
    QString modo;       // the record's chart mode, "adulto" or "infantil"
    QString dente;      // tooth code, possibly empty
};

// The clinic as printed: the six settings and the logo's path when there is one.
struct DadosClinica {
    QString nome_clinica, telefone, email, endereco, nome_dentista, cro;
    std::optional<QString> logo_path;
    // A stored logo that cannot be decoded: documents go without it, and the user is told.
    bool logo_ilegivel = false;
};

// How the letterhead is drawn. The defaults are the history's: the logo stretched to a
// 35 mm square, centred, and the clinic lines in 9 pt at the left.
struct OpcoesTimbre {
    double lado_logo_mm = 35;
    bool manter_proporcao = false;  // the logo fits inside the square instead of filling it
    pdf::Alinhamento alinhamento = pdf::Alinhamento::Esquerda;
    double tamanho = 9;
    double tamanho_nome = 9;  // the clinic's name, in bold
    bool com_dentista = true;  // the "Dentista: ...  CRO: ..." line
};

// The clinic's letterhead from the flow's current height: the logo (when there is one) and
// the lines of the clinic's name, address, telephone, e-mail and dentist, each only when set.
void desenhar_timbre(pdf::Escritor& e, const DadosClinica& clinic, const OpcoesTimbre& op);

// Writes "ficha_tratamento_{ts}.pdf" (ts = local time now) into `out_dir` and returns its
// path; a file of the same name is replaced. `valor_orcamento` prints the value box when
// given (0 included). `alertas`, the alerts of the patient's medical history, are listed in
// red under the patient's name, wrapped to the page's width; nothing is printed without them.
// Raises std::exception (core::ErroArquivo, pdf::ErroPdf) when the file cannot be written.
QString gerar_ficha_historico_pdf(const QString& paciente_nome, const std::vector<EntradaHistorico>& procedimentos,
                                  const QString& out_dir, const DadosClinica& clinic,
                                  std::optional<double> valor_orcamento = std::nullopt,
                                  const QStringList& alertas = {});
// The same at a given moment (file name).
QString gerar_ficha_historico_pdf_em(const QDateTime& agora, const QString& paciente_nome,
                                     const std::vector<EntradaHistorico>& procedimentos, const QString& out_dir,
                                     const DadosClinica& clinic, std::optional<double> valor_orcamento = std::nullopt,
                                     const QStringList& alertas = {});

// "14/03/2025 09:30"; an invalid date-time gives the current local date and time.
QString _fmt_dt(const QDateTime& valor);

// ---- gathering the history from the store ----------------------------------------------

// The date of a chart record: the first run of eight digits, "_" and six digits in its file
// name, else (no such run) the file's modification time. Raises std::runtime_error when the
// run is there but is no valid date, or when the file has no time at all.
QDateTime data_do_registro(const QString& caminho);

// The history entries of the records, in the given order, sorted by date (stable). A record
// that cannot be read or is malformed logs "[FICHA] erro lendo {path}: {e}" and gives the
// entries taken before the fault.
std::vector<EntradaHistorico> entradas_dos_registros(const QStringList& caminhos);

// The agreed value of a patient record: `orcamento`.`valor_final`. No value when either is
// absent (or null). `orcamento` that is not an object logs "[FICHA] erro lendo orçamento:
// {e}" and gives no value; a `valor_final` that is not a number raises std::runtime_error.
std::optional<double> valor_do_orcamento(const core::Json& ficha);

// The clinic as stored under the resource base: clinica.json (its failure logged as
// "[FICHA] erro lendo clinica.json: {e}", leaving the empty texts) and logo.png when it
// exists and can be decoded (else `logo_ilegivel`, with a log line).
DadosClinica dados_da_clinica(const QString& base);

}  // namespace ficha_pdf
