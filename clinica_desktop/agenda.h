#pragma once

// Rules of the agenda screen that need no widget: month names and the month grid, the hour
// and minute inputs, the two time readers, the checks of a new appointment and the list of
// a patient's appointments as the modal shows it.

#include "clinica_desktop/core/json_io.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace agenda {

// Month names by month number; position 0 is empty.
extern const std::array<QString, 13> PT_MESES;
// Weekday header, Sunday first.
extern const std::array<QString, 7> DIAS_SEMANA;

// "Março 2025".
QString titulo_mes(int mes, int ano);

// The weeks of a month, Sunday to Saturday; 0 marks a cell outside the month.
// The first row starts on the Sunday on or before the 1st, the last ends on the Saturday on
// or after the last day, so a month has four to six rows.
using Semana = std::array<int, 7>;
std::vector<Semana> grade_mes(int ano, int mes);

// Moves a month by `delta` months, across years: (1, 2025) - 1 gives (12, 2024).
struct MesAno {
    int mes;
    int ano;
};
MesAno mover_mes(int mes, int ano, int delta);

// "05/03/2025" for day 5 of March 2025.
QString data_do_dia(int dia, int mes, int ano);

// Keeps the digits of `texto`, at most `n` of them.
QString limitar_digitos(const QString& texto, int n);

// What an hour or minute input holds after losing focus: a whole number from 0 to maximo
// in two digits; a larger number stays as typed (the save refuses it, naming the range);
// empty, a negative number or anything else gives "00".
QString valor_ao_sair(const QString& texto, int maximo);

// Whether an input holds a whole number above `maximo`.
bool fora_do_intervalo(const QString& texto, int maximo);

// The time held by the hour and minute inputs: digits-only texts are read as numbers,
// anything else as 0; "HH:MM". Numbers out of range are kept ("25:70"), so that the save
// refuses them instead of booking another time.
QString hora_dos_campos(const QString& hh, const QString& mm);

// Tolerant reader of a typed time ("14h30", "2:15pm", "930", "às 14h"); "HH:MM" or nullopt.
std::optional<QString> parse_hora_flex(const QString& s);

// Checks of a new appointment, in the order the save runs them.
enum class Erro { Nenhum, DataVazia, DataInvalida, HoraFormato, HoraIntervalo };
// The alert text of each refusal (empty for Nenhum).
QString mensagem(Erro e);

// The save's time rule alone: "HH:MM" for a time it accepts, else the refusal (HoraFormato
// or HoraIntervalo). Also reads the stored `hora` of other appointments, so "9:05" and
// "09:05" count as the same time.
struct HoraLida {
    Erro erro = Erro::Nenhum;
    QString hora;  // "HH:MM" when erro == Nenhum
};
HoraLida ler_hora(const QString& hora_str);

struct Validacao {
    Erro erro = Erro::Nenhum;
    QDate data;    // valid when erro == Nenhum
    QString hora;  // "HH:MM" when erro == Nenhum
};
Validacao validar(const QString& data_str, const QString& hora_str);

// The appointment object, keys in the stored order.
core::Json montar_item(const QDate& data, const QString& hora, const QString& obs, const QString& criado_em);

// Appends `item` to `agendamentos` of the record object, making it a new list first when it
// is absent or not a list; every other key stays where it is. Raises ErroArquivo when the
// record is not an object.
void anexar_item(core::Json& ficha, const core::Json& item);

// The day of an appointment object: its `data` as a real YYYY-MM-DD date; an invalid date
// when it has none (not an object, no text `data`, another form, no such day).
QDate data_do_item(const core::Json& item);

// Position in `agendamentos` of the first entry on day `data` at `hora` (compared by the
// save's time rule, so "9:05" is "09:05") whose `obs`, trimmed, is `obs` trimmed; -1 when
// there is none. How the agenda finds again an appointment of its day list in the record.
int achar_item(const core::Json& ficha, const QDate& data, const QString& hora, const QString& obs);

// The lines of the appointments modal: "dd/mm/yy  HH:MM", ordered by date (entries of one
// day keep the file's order). Entries without a valid YYYY-MM-DD `data` are left out; an
// `agendamentos` that is absent, null or not a list gives none. Raises std::runtime_error
// for an entry that is not an object.
QStringList linhas_agenda(const core::Json& ficha);

// The day list's count: "3 agendamentos, 2 confirmados", "1 agendamento, 1 confirmado",
// "2 agendamentos, nenhum confirmado"; "Nenhum agendamento" for an empty day.
QString resumo_dia(int total, int confirmados);

// Marks the appointment object as confirmed by the patient (`confirmado` true and
// `confirmado_em` the given time, added at its end) or takes the mark away (both keys removed,
// so the object is as it was before); every other key stays where it is.
void marcar_confirmado(core::Json& item, bool confirmado, const QString& quando);

}  // namespace agenda
