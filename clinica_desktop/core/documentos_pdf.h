#pragma once

// The documents the clinic hands out, as A4 PDFs with the clinic's letterhead: the budget,
// the prescription (receituário), the certificate (atestado) and the day's list of
// appointments for the front desk. Plain data in, a file out: no widget, no store.
//
// Each document is written atomically into a folder under a dated name that never replaces
// an existing file ("receituario_2026-12-16_1432.pdf", then "..._1432_2.pdf").

#include "clinica_desktop/core/ficha_pdf.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/pessoa.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace documentos_pdf {

using Clinica = ficha_pdf::DadosClinica;

// ---- the patient ---------------------------------------------------------------------
// What a prescription says of the patient besides the name, and the guardian whom the
// documents of a minor name.
struct DadosPaciente {
    QString endereco;
    std::optional<int> idade;  // years, when the birth date can be read
    QString sexo;              // "feminino", "masculino" or empty
    pessoa::Responsavel responsavel;  // empty unless the documents name a guardian
};
// The patient's data from the record (ficha.json) on `hoje`; the guardian only when the
// patient's documents go to one (a minor, or a patient who has one instead of a telephone).
DadosPaciente dados_do_paciente(const core::Json& ficha, const QDate& hoje);
// "Carla Souza (mãe), CPF 123.456.789-09", as the documents name a guardian.
QString texto_do_responsavel(const pessoa::Responsavel& r);

// ---- the budget ----------------------------------------------------------------------
struct ItemOrcamento {
    QString descricao;
    double valor = 0;  // table value, reais
};
struct Orcamento {
    QString paciente;  // display name
    std::vector<ItemOrcamento> itens;
    std::optional<double> valor_combinado;  // the value agreed with the patient, when stored
    int validade_dias = 30;
    pessoa::Responsavel responsavel;  // a minor's guardian, who signs
};

// ---- the prescription ----------------------------------------------------------------
enum class Uso { Interno, Externo };
struct Medicamento {
    QString nome;        // "Amoxicilina 500 mg"
    QString dose;        // "21 cápsulas"
    QString instrucoes;  // "Tomar 1 cápsula de 8 em 8 horas por 7 dias."
    Uso uso = Uso::Interno;
};
struct Receita {
    QString paciente;
    std::vector<Medicamento> itens;
    DadosPaciente dados;
    // Two copies, one kept by the pharmacy and one for the patient, as an antimicrobial's
    // prescription must be; each starts on a page of its own.
    bool duas_vias = false;
};
// "Uso interno" / "Uso externo".
QString nome_do_uso(Uso uso);

// ---- the certificate -----------------------------------------------------------------
struct Atestado {
    enum class Tipo { Comparecimento, Repouso };
    Tipo tipo = Tipo::Comparecimento;
    QString paciente;
    QString cpf;  // printed when known
    QDate data;   // the day of the attendance, or the first day of rest
    QTime inicio, fim;  // attendance
    int dias = 0;       // rest
    QString cid;        // optional
    bool cid_autorizado = false;  // the patient agreed to the code being printed
    pessoa::Responsavel responsavel;  // a minor's guardian, named below the sentence
};
// The certificate's sentence ("Atesto que ...").
QString texto_do_atestado(const Atestado& a);
// What is wrong with the certificate's input, worded for the user; nothing when it is fine.
// A CID without the patient's consent is one of them: the code is printed only with it.
std::optional<QString> problema_do_atestado(const Atestado& a);
// A CID-10 code as typed ("k08.8", " K08 ") in its printed form ("K08.8"), or nothing when
// it is not one (a letter, two digits, optionally a point and one or two digits).
std::optional<QString> cid_normalizado(const QString& texto);

// ---- the day's list ------------------------------------------------------------------
struct ConsultaDia {
    QString hora;
    QString paciente;
    QString telefone;
    QString obs;
    bool confirmado = false;  // the patient confirmed the appointment
};
struct AgendaDia {
    QDate dia;
    std::vector<ConsultaDia> consultas;
};

// ---- place, date and signature -------------------------------------------------------
// The city of a clinic address, or empty when it cannot be told: a city named with its state
// ("..., São Paulo - SP, 01310-100", "Campinas/SP", "..., Recife, PE"), else the last of two
// or more parts after the street's number ("Rua X, 100, Paraíso, São Paulo"). A single part
// after the number may be a neighbourhood as well as a city, and gives none.
QString cidade_do_endereco(const QString& endereco);
// "16 de dezembro de 2026"; the first day of a month is "1º".
QString data_por_extenso(const QDate& data);
// "São Paulo, 16 de dezembro de 2026", or the date alone when the address has no city.
QString local_e_data(const QString& endereco, const QDate& data);
// "quarta-feira, 16 de dezembro de 2026".
QString dia_da_semana_por_extenso(const QDate& data);
// What the settings lack for the dentist's signature: "o nome do dentista", "o CRO".
QStringList faltas_do_dentista(const Clinica& c);

// ---- files ---------------------------------------------------------------------------
// A path in `pasta` for "{nome_base}.pdf" that names no existing file ("{nome_base}_2.pdf",
// "_3", ... when it does).
QString caminho_livre(const QString& pasta, const QString& nome_base);

// Each writes its document into `pasta` (created when missing) and returns the path. The
// document is dated `agora`, and named "{orcamento|receituario|atestado}_{yyyy-MM-dd}_{HHmm}". Raise std::exception (core::ErroArquivo, pdf::ErroPdf) when the
// file cannot be written; an empty budget or day raises std::invalid_argument.
QString gerar_orcamento(const QString& pasta, const QDateTime& agora, const Orcamento& o, const Clinica& c);
QString gerar_receituario(const QString& pasta, const QDateTime& agora, const Receita& r, const Clinica& c);
QString gerar_atestado(const QString& pasta, const QDateTime& agora, const Atestado& a, const Clinica& c);
// Named after the day listed: "agenda_2026-12-17.pdf".
QString gerar_agenda_dia(const QString& pasta, const QDateTime& agora, const AgendaDia& d, const Clinica& c);

}  // namespace documentos_pdf
