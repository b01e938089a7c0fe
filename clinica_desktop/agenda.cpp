/*
 * Turns typed text into checked dates and "HH:MM" times, and builds, finds, lists and marks
 * appointments inside a patient record held as JSON. validar checks the date itself and leaves the
 * time to ler_hora; montar_item makes an object from such values and anexar_item puts it in the
 * record. achar_item and linhas_agenda both read stored days through data_do_item, so they agree
 * on which entries have a date. The functions change only the caller's JSON in memory and write no
 * file, so saving is up to the caller.
 */
#include "clinica_desktop/agenda.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace agenda {

const std::array<QString, 13> PT_MESES = {
    QString(),
    QStringLiteral("Janeiro"),
    QStringLiteral("Fevereiro"),
    QStringLiteral("Março"),
    QStringLiteral("Abril"),
    QStringLiteral("Maio"),
    QStringLiteral("Junho"),
    QStringLiteral("Julho"),
    QStringLiteral("Agosto"),
    QStringLiteral("Setembro"),
    QStringLiteral("Outubro"),
    QStringLiteral("Novembro"),
    QStringLiteral("Dezembro"),
};

const std::array<QString, 7> DIAS_SEMANA = {
    QStringLiteral("Dom"), QStringLiteral("Seg"), QStringLiteral("Ter"), QStringLiteral("Qua"),
    QStringLiteral("Qui"), QStringLiteral("Sex"), QStringLiteral("Sáb"),
};

namespace {

// Empty text, a sign, an inner space or a non-ASCII digit all fail, so callers trim before asking.
bool so_digitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

// A run of ASCII digits as a number; runs too long to matter count as "very large", which
// every caller treats as out of range.
long long numero(const QString& digitos) {
    bool ok = false;
    const long long v = digitos.toLongLong(&ok);
    return ok ? v : std::numeric_limits<long long>::max();
}

// Pads to two digits but never cuts: 5 gives "05" and 125 gives "125". Out-of-range numbers
// therefore stay visible to the later range checks.
QString dois(long long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString hhmm(long long h, long long m) { return dois(h) + QLatin1Char(':') + dois(m); }

}  // namespace

QString titulo_mes(int mes, int ano) {
    // The range test guards the array index; a month outside 1 to 12 leaves the name empty and the
    // title keeps only the space and the year.
    const QString nome = mes >= 1 && mes <= 12 ? PT_MESES[static_cast<size_t>(mes)] : QString();
    return nome + QLatin1Char(' ') + QString::number(ano);
}

std::vector<Semana> grade_mes(int ano, int mes) {
    std::vector<Semana> semanas;
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid()) return semanas;
    const int inicio = primeiro.dayOfWeek() % 7;  // Qt: Monday 1 .. Sunday 7 -> Sunday 0
    const int dias = primeiro.daysInMonth();
    const int celulas = inicio + dias;
    // Rounds up to whole weeks. March 2025 starts on a Saturday, so inicio is 6, celulas is 37 and
    // (37 + 6) / 7 gives 6 rows.
    const int linhas = (celulas + 6) / 7;
    for (int l = 0; l < linhas; ++l) {
        Semana s{};
        for (int c = 0; c < 7; ++c) {
            // Cell number less the leading blanks, plus 1. In March 2025, row 0 column 6 gives day
            // 1 and the columns before it give -5 to 0, stored as 0; row 5 starts at 30 and passes
            // the month's end after 31.
            const int dia = l * 7 + c - inicio + 1;
            s[static_cast<size_t>(c)] = dia >= 1 && dia <= dias ? dia : 0;
        }
        semanas.push_back(s);
    }
    return semanas;
}

MesAno mover_mes(int mes, int ano, int delta) {
    // Counted in months since year 0, so any step lands on the right month and year.
    const long long total = static_cast<long long>(ano) * 12 + (mes - 1) + delta;
    // For month 1 of 2025 and delta -1 the total is 24299, which gives year 2024 and zero-based
    // month 11, December.
    long long novo_ano = total / 12;
    long long novo_mes = total % 12;
    // C++ division rounds toward zero, so a negative total leaves a negative remainder: -1 gives
    // year 0 and month -1, corrected here to year -1 and month 11.
    if (novo_mes < 0) {
        novo_mes += 12;
        novo_ano -= 1;
    }
    return {static_cast<int>(novo_mes) + 1, static_cast<int>(novo_ano)};
}

// Only formats: a day the month lacks is written too, and validar is what refuses it. The
// four-digit padding of the year matches the pattern used there.
QString data_do_dia(int dia, int mes, int ano) {
    return dois(dia) + QLatin1Char('/') + dois(mes) + QLatin1Char('/') +
           QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
}

QString limitar_digitos(const QString& texto, int n) {
    QString out;
    for (QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    }
    // The limit counts digits, not typed characters: "1a2b3" with n = 2 gives "12". QString::left
    // returns the whole text for a negative length, hence the lower bound of 0.
    return out.left(std::max(0, n));
}

QString valor_ao_sair(const QString& texto, int maximo) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return QStringLiteral("00");
    // A sign in front still makes a whole number.
    bool negativo = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (!so_digitos(t)) return QStringLiteral("00");
    // Tested after the digits and before the range, so "-75" becomes "00" instead of being kept as
    // a too large number.
    if (negativo) return QStringLiteral("00");
    // A number above the range stays as typed: turned into the largest value it would book
    // another time than the one asked for, so the save refuses it and names the range.
    const long long v = numero(t);
    // With maximo 59, "75" is returned as it is and "+75" as "75", because the sign is already
    // gone; "007" goes on to become "07".
    if (v > maximo) return t;
    return dois(v);
}

// Expects text without a sign, as valor_ao_sair leaves it. Blank or non-numeric text is not above
// the range, so it gives false.
bool fora_do_intervalo(const QString& texto, int maximo) {
    const QString t = texto.trimmed();
    return so_digitos(t) && numero(t) > maximo;
}

QString hora_dos_campos(const QString& hh, const QString& mm) {
    const QString h = hh.trimmed();
    const QString m = mm.trimmed();
    // Numbers out of range pass through unchanged ("25:70"): the save refuses them.
    const long long hora = so_digitos(h) ? numero(h) : 0;
    const long long minuto = so_digitos(m) ? numero(m) : 0;
    // Because dois keeps extra digits, "125" and "7" give "125:07", which ler_hora still
    // recognises as a time and answers with HoraIntervalo rather than HoraFormato.
    return hhmm(hora, minuto);
}

namespace {

// One reading pass. An empty result is final unless remover_e_repetir is true, in which case
// `resto` holds the text for one more pass.
std::optional<QString> parse_uma_vez(const QString& entrada, bool& remover_e_repetir, QString& resto) {
    remover_e_repetir = false;
    if (entrada.isEmpty()) return std::nullopt;

    // Work on a copy: in the second pass `entrada` and `resto` are the same string, so `entrada`
    // must not be read after `resto` is assigned.
    QString s = entrada.trimmed().toLower();
    // Spaces go first so that split marks join up: "14 h 30" becomes "14h30" and "2,15 p m"
    // becomes "2:15pm". Later steps see only lower case, ":" and "h".
    s.remove(QLatin1Char(' '));
    s.replace(QLatin1Char(','), QLatin1Char(':'));
    s.replace(QLatin1Char('.'), QLatin1Char(':'));
    s.replace(QStringLiteral("hs"), QStringLiteral("h"));

    // Both marks are noted before they are removed, because the patterns below accept only digits,
    // ":" and "h".
    const bool tarde = s.contains(QStringLiteral("pm"));
    const bool manha = s.contains(QStringLiteral("am"));
    s.remove(QStringLiteral("am"));
    s.remove(QStringLiteral("pm"));

    static const QRegularExpression forma_a(QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})h?$"));
    static const QRegularExpression forma_b(QStringLiteral("^([0-9]{1,2})h([0-9]{1,2})?$"));
    static const QRegularExpression forma_c(QStringLiteral("^[0-9]+$"));

    std::optional<std::pair<long long, long long>> hm;
    if (auto m = forma_a.match(s); m.hasMatch()) {
        hm = {{numero(m.captured(1)), numero(m.captured(2))}};
    } else if (auto m2 = forma_b.match(s); m2.hasMatch()) {
        const QString min = m2.captured(2);
        // The minutes are optional in this form ("14h"). The empty test is needed because numero
        // would turn empty text into its very large value and the time would be refused.
        hm = {{numero(m2.captured(1)), min.isEmpty() ? 0 : numero(min)}};
    } else if (forma_c.match(s).hasMatch()) {
        // Up to two digits are an hour alone; beyond that the last two are the minutes. "9" gives
        // 9:00, "930" gives 9:30, and "12345" gives 123:45, which the range test refuses.
        if (s.size() <= 2)
            hm = {{numero(s), 0}};
        else
            hm = {{numero(s.left(s.size() - 2)), numero(s.right(2))}};
    }

    if (hm) {
        auto [h, m] = *hm;
        // "2:15pm" becomes 14:15 and "12:15am" becomes 00:15. "12:15pm" and "14:30pm" need no
        // shift and keep their hour.
        if (tarde && h >= 1 && h <= 11) h += 12;
        if (manha && h == 12) h = 0;
        if (h >= 0 && h <= 23 && m >= 0 && m <= 59) return hhmm(h, m);
        // A recognised form with impossible numbers, such as "25:00", ends here with no second
        // pass, as the flag is still false.
        return std::nullopt;
    }

    // No form matched: keep only digits and ":" and, when that changed the text, read it
    // once more from the start (without the am/pm of this pass).
    QString limpo;
    for (QChar c : s) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':')) limpo += c;
    }
    if (limpo.isEmpty()) return std::nullopt;
    // "às 14h30" arrives here as "às14h30" and leaves "1430", which the next pass reads as 14:30.
    // Equal sizes mean nothing was dropped, so reading again would fail in the same way.
    if (limpo.size() != s.size()) {
        remover_e_repetir = true;
        resto = limpo;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> parse_hora_flex(const QString& s) {
    bool repetir = false;
    QString resto;
    auto r = parse_uma_vez(s, repetir, resto);
    // Stops on a time found or on a final refusal.
    if (r || !repetir) return r;
    // The second pass sees only digits and ":", so it cannot ask for a third one.
    return parse_uma_vez(resto, repetir, resto);
}

QString mensagem(Erro e) {
    // There is no default case, so a compiler can warn when a new Erro value has no text; the
    // return after the switch covers values outside the enum.
    switch (e) {
        case Erro::Nenhum: return {};
        case Erro::DataVazia: return QStringLiteral("Selecione uma data no calendário.");
        case Erro::DataInvalida: return QStringLiteral("Formato de data inválido. Use DD/MM/AAAA.");
        case Erro::HoraFormato: return QStringLiteral("Formato de hora inválido. Use HH:MM (ex.: 14:30).");
        case Erro::HoraIntervalo: return QStringLiteral("Hora fora do intervalo válido (00:00 a 23:59).");
    }
    return {};
}

// Stops at the first refusal, so when both fields are wrong the date is the one reported.
Validacao validar(const QString& data_str, const QString& hora_str) {
    Validacao v;
    const QString d = data_str.trimmed();
    if (d.isEmpty()) {
        v.erro = Erro::DataVazia;
        return v;
    }
    static const QRegularExpression re_data(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const auto md = re_data.match(d);
    const QDate data = md.hasMatch() ? QDate(md.captured(3).toInt(), md.captured(2).toInt(), md.captured(1).toInt())
                                     : QDate();
    // One test covers both failures: text of another shape leaves an empty QDate, and "31/02/2025"
    // fits the pattern but names no real day.
    if (!data.isValid()) {
        v.erro = Erro::DataInvalida;
        return v;
    }

    const HoraLida h = ler_hora(hora_str);
    if (h.erro != Erro::Nenhum) {
        v.erro = h.erro;
        return v;
    }
    // Filled in only after both checks pass, so a refused result carries an invalid date and an
    // empty time.
    v.data = data;
    v.hora = h.hora;
    return v;
}

HoraLida ler_hora(const QString& hora_str) {
    HoraLida r;
    // The save's own time rule, stricter than parse_hora_flex: "h", "H" and "." become ":",
    // spaces go, and four digits get a ":" in the middle.
    QString h = hora_str.trimmed();
    h.replace(QLatin1Char('h'), QLatin1Char(':'));
    h.replace(QLatin1Char('H'), QLatin1Char(':'));
    h.replace(QLatin1Char('.'), QLatin1Char(':'));
    // Must come before the length test: "14 30" has to shrink to "1430" to get its ":". "930" has
    // three digits and "14h" ends as "14:", so both are refused as HoraFormato.
    h.remove(QLatin1Char(' '));
    if (h.size() == 4 && so_digitos(h)) h.insert(2, QLatin1Char(':'));
    // Accepts any number of digits so that "125:07" is reported as out of range, not as a bad
    // format.
    static const QRegularExpression re_hora(QStringLiteral("^([0-9]+):([0-9]+)$"));
    const auto mh = re_hora.match(h);
    if (!mh.hasMatch()) {
        r.erro = Erro::HoraFormato;
        return r;
    }
    const long long hora = numero(mh.captured(1));
    const long long minuto = numero(mh.captured(2));
    // No lower bound is needed because the pattern admits no sign. A run too long for numero comes
    // back as its maximum and is refused here.
    if (hora >= 24 || minuto >= 60) {
        r.erro = Erro::HoraIntervalo;
        return r;
    }
    // "9:5" becomes "09:05"; this single form lets achar_item compare times as plain text.
    r.hora = hhmm(hora, minuto);
    return r;
}

core::Json montar_item(const QDate& data, const QString& hora, const QString& obs, const QString& criado_em) {
    core::Json item = core::Json::object();
    // data_do_item reads only this form, so another one would make the entry disappear from
    // linhas_agenda.
    item["data"] = core::u8(data.toString(QStringLiteral("yyyy-MM-dd")));
    item["hora"] = core::u8(hora);
    item["obs"] = core::u8(obs.trimmed());
    item["criado_em"] = core::u8(criado_em);
    return item;
}

void anexar_item(core::Json& ficha, const core::Json& item) {
    // Checked before any change; a null record would otherwise be turned into an object by the []
    // below.
    if (!ficha.is_object()) throw core::ErroArquivo("o prontuário não contém um objeto JSON");
    auto it = ficha.find("agendamentos");
    // A value of another type under this key, such as null or a text, is replaced and lost.
    if (it == ficha.end() || !it->is_array()) ficha["agendamentos"] = core::Json::array();
    ficha["agendamentos"].push_back(item);
}

QDate data_do_item(const core::Json& item) {
    if (!item.is_object()) return {};
    const auto d = item.find("data");
    if (d == item.end() || !d->is_string()) return {};
    // Month and day need two digits each: "2025-3-5" gives no date. "2025-02-30" passes the
    // pattern, but QDate makes it invalid, so callers need only isValid.
    static const QRegularExpression re_iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const auto m = re_iso.match(core::qs(d->get<std::string>()));
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// `data` must be a valid date: two invalid QDates compare equal, so an invalid one would match
// entries whose own date cannot be read.
int achar_item(const core::Json& ficha, const QDate& data, const QString& hora, const QString& obs) {
    if (!ficha.is_object()) return -1;
    const auto it = ficha.find("agendamentos");
    if (it == ficha.end() || !it->is_array()) return -1;
    auto mesma_hora = [](const QString& a, const QString& b) {
        const HoraLida la = ler_hora(a);
        const HoraLida lb = ler_hora(b);
        // Normalised times are compared only when both can be read; otherwise the trimmed texts
        // are, so an entry with an unreadable `hora` can still be found by that same text.
        if (la.erro == Erro::Nenhum && lb.erro == Erro::Nenhum) return la.hora == lb.hora;
        return a.trimmed() == b.trimmed();
    };
    int i = 0;
    for (const core::Json& ag : *it) {
        if (data_do_item(ag) == data && mesma_hora(core::texto_json(ag, "hora"), hora) &&
            core::texto_json(ag, "obs").trimmed() == obs.trimmed())
            return i;
        // Counts entries that do not match too, since the result is an index into the stored list.
        ++i;
    }
    return -1;
}

QStringList linhas_agenda(const core::Json& ficha) {
    QStringList linhas;
    if (!ficha.is_object()) return linhas;
    const auto it = ficha.find("agendamentos");
    if (it == ficha.end() || !it->is_array()) return linhas;

    // The date is kept beside the text because the text does not sort by time: "05/03/25" comes
    // before "28/02/25" as a string.
    std::vector<std::pair<QDate, QString>> itens;
    for (const core::Json& ag : *it) {
        // Must precede data_do_item, which gives an invalid date for a non-object and would let
        // the entry be skipped silently.
        if (!ag.is_object()) throw std::runtime_error("agendamento que não é um objeto: " + ag.dump());
        const QDate data = data_do_item(ag);
        if (!data.isValid()) continue;
        const QString hora = core::texto_json(ag, "hora").trimmed();
        itens.emplace_back(data, data.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ") + hora);
    }
    // Only dates are compared, so within a day an entry stored at 14:00 before one at 09:00 stays
    // first.
    std::stable_sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [data, texto] : itens) linhas << texto;
    return linhas;
}

QString resumo_dia(int total, int confirmados) {
    if (total <= 0) return QStringLiteral("Nenhum agendamento");
    const QString ag = total == 1 ? QStringLiteral("1 agendamento") : QStringLiteral("%1 agendamentos").arg(total);
    // The wording without confirmations follows `total`, the other one follows `confirmados`: (1,
    // 0) ends in "não confirmado", (3, 0) in "nenhum confirmado" and (3, 1) in "1 confirmado".
    if (confirmados <= 0) return ag + (total == 1 ? QStringLiteral(", não confirmado") : QStringLiteral(", nenhum confirmado"));
    return ag + (confirmados == 1 ? QStringLiteral(", 1 confirmado") : QStringLiteral(", %1 confirmados").arg(confirmados));
}

void marcar_confirmado(core::Json& item, bool confirmado, const QString& quando) {
    if (!item.is_object()) throw std::runtime_error("o agendamento não é um objeto JSON");
    if (confirmado) {
        item["confirmado"] = true;
        // Confirming again replaces the earlier time.
        item["confirmado_em"] = core::u8(quando);
    } else {
        // Erasing an absent key does nothing, so an unconfirmed item passes through unchanged;
        // `quando` is not used here.
        item.erase("confirmado");
        item.erase("confirmado_em");
    }
}

}  // namespace agenda
