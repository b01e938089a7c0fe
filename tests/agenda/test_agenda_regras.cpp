// Pure rules of the agenda: time readers, month grid, appointment checks and the list of
// appointments shown in the modal.

#include "clinica_desktop/agenda.h"

#include <gtest/gtest.h>

using agenda::Erro;

namespace {

struct CasoHora {
    const char* entrada;
    const char* esperado;  // nullptr: no time
};

// The table pins the forgiving reader. Three bare digits split as one for the hour and two for the
// minutes (930 is 09:30, 123 is 01:23), and a lone minute digit counts as units, so 14h3 is 14:03.
// The am/pm mark leaves hours above 12 alone (13pm is 13:00) and is ignored when something follows
// it: 2pm! gives 02:00. Words before the hour are skipped, as in "hoje 14h".
TEST(ParseHoraFlex, LeCadaFormaDeHoraDigitada) {
    const CasoHora casos[] = {
        {"14", "14:00"},     {"14h", "14:00"},      {"14 hs", "14:00"},    {"14hrs", "14:00"},
        {"14:30", "14:30"},  {"14h30", "14:30"},    {"14:30hs", "14:30"},  {"14.30", "14:30"},
        {"14,30", "14:30"},  {"1430", "14:30"},     {"14h30min", "14:30"}, {"14h3", "14:03"},
        {"9:5", "09:05"},    {"930", "09:30"},      {"123", "01:23"},      {"7", "07:00"},
        {"2pm", "14:00"},    {"2:15pm", "14:15"},   {"7.30pm", "19:30"},   {"02:15 AM", "02:15"},
        {"12am", "00:00"},   {"12pm", "12:00"},     {"12:30am", "00:30"},  {"13pm", "13:00"},
        {"14:30 am", "14:30"}, {"às 14h", "14:00"}, {"hoje 14h", "14:00"}, {"2pm!", "02:00"},
        {"24:00", nullptr},  {"23:60", nullptr},    {"14h60", nullptr},    {"2400", nullptr},
        {"12345", nullptr},  {"h30", nullptr},      {"14:30:00", nullptr}, {"14:", nullptr},
        {"2 p.m.", nullptr}, {"meio-dia", nullptr}, {"pm", nullptr},       {"", nullptr},
        {"   ", nullptr},    {"99999999999999999999999", nullptr},
    };
    for (const auto& c : casos) {
        const auto r = agenda::parse_hora_flex(QString::fromUtf8(c.entrada));
        // An empty result is compared as "<nada>", so a form that stops being read fails with its
        // input shown instead of dereferencing an empty optional. In the other branch r is
        // dereferenced just when the check fails, which means it holds a value.
        if (c.esperado)
            EXPECT_EQ(r.value_or(QStringLiteral("<nada>")), QString::fromUtf8(c.esperado)) << c.entrada;
        else
            EXPECT_FALSE(r.has_value()) << c.entrada << " -> " << r->toStdString();
    }
    // A null QString, unlike the empty but non-null string that the "" row produces.
    EXPECT_FALSE(agenda::parse_hora_flex(QString()).has_value());
}

// Rows of a month as text, "." for a cell outside the month.
QStringList linhas(int ano, int mes) {
    QStringList out;
    for (const auto& semana : agenda::grade_mes(ano, mes)) {
        QStringList cel;
        // The grid marks a cell outside the month with 0, which can't be mistaken for a day.
        for (int d : semana) cel << (d ? QString::number(d) : QStringLiteral("."));
        out << cel.join(QLatin1Char(' '));
    }
    return out;
}

TEST(Calendario, SemanasDeDomingoASabadoEmQuatroASeisLinhas) {
    // March 2025 starts on a Saturday: six rows, six empty cells before the 1st.
    const QStringList marco = linhas(2025, 3);
    // ASSERT rather than EXPECT: first() and last() need a list with rows, so a wrong size has to
    // end the test here.
    ASSERT_EQ(marco.size(), 6);
    EXPECT_EQ(marco.first(), QStringLiteral(". . . . . . 1"));
    EXPECT_EQ(marco.last(), QStringLiteral("30 31 . . . . ."));
    // February 2026 starts on a Sunday and has 28 days: exactly four full rows.
    const QStringList fev = linhas(2026, 2);
    ASSERT_EQ(fev.size(), 4);
    EXPECT_EQ(fev.first(), QStringLiteral("1 2 3 4 5 6 7"));
    EXPECT_EQ(fev.last(), QStringLiteral("22 23 24 25 26 27 28"));
    // A leap February that starts on a Thursday.
    const QStringList fev24 = linhas(2024, 2);
    // Four empty cells before Thursday the 1st plus 29 days make 33, which fills five rows of
    // seven and leaves two empty cells at the end.
    ASSERT_EQ(fev24.size(), 5);
    EXPECT_EQ(fev24.last(), QStringLiteral("25 26 27 28 29 . ."));

    // Months count from 1, but DIAS_SEMANA counts from 0 with Sunday first, so index 6 names the
    // grid's last column.
    EXPECT_EQ(agenda::titulo_mes(3, 2025), QStringLiteral("Março 2025"));
    EXPECT_EQ(agenda::DIAS_SEMANA[6], QStringLiteral("Sáb"));
}

// A step may be longer than a year: 14 months back from March 2025 passes January 2025 after two
// and lands on January 2024 after twelve more. The month comes before the year in this call, while
// the grid takes the year first; both are int, so the compiler won't notice a swap.
TEST(Calendario, MudarMesAtravessaOAno) {
    struct {
        int mes, ano, delta, mes_esp, ano_esp;
    } casos[] = {
        {1, 2025, -1, 12, 2024}, {12, 2024, 1, 1, 2025}, {6, 2025, 1, 7, 2025},
        {3, 2025, -14, 1, 2024}, {11, 2025, 3, 2, 2026},
    };
    for (const auto& c : casos) {
        const auto r = agenda::mover_mes(c.mes, c.ano, c.delta);
        EXPECT_EQ(r.mes, c.mes_esp) << c.mes << "/" << c.ano << " " << c.delta;
        EXPECT_EQ(r.ano, c.ano_esp) << c.mes << "/" << c.ano << " " << c.delta;
    }
    EXPECT_EQ(agenda::data_do_dia(5, 3, 2025), QStringLiteral("05/03/2025"));
}

TEST(CamposDeHora, LimiteSaidaDeFocoELeitura) {
    // Letters are dropped before the limit is applied: 1a2b3 becomes 123 and then 12. Cutting to
    // two characters first would leave just 1.
    EXPECT_EQ(agenda::limitar_digitos(QStringLiteral("1a2b3"), 2), QStringLiteral("12"));
    EXPECT_EQ(agenda::limitar_digitos(QStringLiteral("x"), 2), QString());

    struct {
        const char* texto;
        int maximo;
        const char* esperado;
    } saida[] = {
        // Out of range stays as typed: the save refuses it instead of booking 23:59.
        {"7", 23, "07"},  {"30", 23, "30"}, {"75", 59, "75"}, {"", 59, "00"},     {"  ", 23, "00"},
        {"ab", 23, "00"}, {"-3", 23, "00"}, {"05", 59, "05"}, {"23", 23, "23"},   {"59", 59, "59"},
    };
    // Text that doesn't read as a non-negative number (empty, blank, letters, -3) becomes 00, and
    // a single digit is padded, so 7 becomes 07.
    for (const auto& c : saida)
        EXPECT_EQ(agenda::valor_ao_sair(QString::fromUtf8(c.texto), c.maximo), QString::fromUtf8(c.esperado)) << c.texto;
    EXPECT_TRUE(agenda::fora_do_intervalo(QStringLiteral("24"), 23));
    EXPECT_FALSE(agenda::fora_do_intervalo(QStringLiteral("23"), 23));
    // An empty field isn't out of range, in line with its turning into 00 when focus leaves it.
    EXPECT_FALSE(agenda::fora_do_intervalo(QStringLiteral(""), 59));

    EXPECT_EQ(agenda::hora_dos_campos(QStringLiteral("9"), QString()), QStringLiteral("09:00"));
    // A field counts whole or not at all: 1x isn't a number, so the hour becomes 00 instead of 1,
    // while the spaces around 5 are trimmed and it is padded to 05.
    EXPECT_EQ(agenda::hora_dos_campos(QStringLiteral("1x"), QStringLiteral(" 5 ")), QStringLiteral("00:05"));
    // Hour 25 and minute 70 reach the save as they are, which refuses them naming the range.
    const QString fora = agenda::hora_dos_campos(QStringLiteral("25"), QStringLiteral("70"));
    EXPECT_EQ(fora, QStringLiteral("25:70"));
    EXPECT_EQ(agenda::ler_hora(fora).erro, agenda::Erro::HoraIntervalo);
    // Minute 60 is refused even with a good hour; 10:60 is not carried over to 11:00.
    EXPECT_EQ(agenda::ler_hora(agenda::hora_dos_campos(QStringLiteral("10"), QStringLiteral("60"))).erro,
              agenda::Erro::HoraIntervalo);
    EXPECT_EQ(agenda::mensagem(agenda::Erro::HoraIntervalo), QStringLiteral("Hora fora do intervalo válido (00:00 a 23:59)."));
}

// The position returned is the index in the stored list, counting entries that are no appointment:
// the 5 at index 0 is passed over, yet "limpeza" is still found at 1. Times match by value and
// notes without their outer spaces, so " retorno " at index 2 is found before its equal at 3.
TEST(AcharItem, AgendamentoEncontradoPorDiaHoraEObservacao) {
    const auto ficha = core::analisar_json(QByteArrayLiteral(R"({"agendamentos": [
        5,
        {"data": "2025-03-05", "hora": "9:05", "obs": "limpeza"},
        {"data": "2025-03-05", "hora": "09:05", "obs": " retorno "},
        {"data": "2025-03-05", "hora": "09:05", "obs": "retorno"},
        {"data": "05/03/2025", "hora": "10:00"}
    ]})"));
    struct {
        const char* data;
        const char* hora;
        const char* obs;
        int pos;
    } casos[] = {
        {"2025-03-05", "09:05", "limpeza", 1},  // "9:05" is the same time
        {"2025-03-05", "9:05", "retorno", 2},   // the first of two equal entries
        {"2025-03-05", "09:06", "retorno", -1},
        {"2025-03-06", "09:05", "limpeza", -1},
        {"2025-03-05", "10:00", "", -1},  // a date not YYYY-MM-DD is no appointment
    };
    for (const auto& c : casos) {
        EXPECT_EQ(agenda::achar_item(ficha, QDate::fromString(QString::fromLatin1(c.data), Qt::ISODate),
                                     QString::fromLatin1(c.hora), QString::fromLatin1(c.obs)),
                  c.pos)
            << c.data << " " << c.hora << " " << c.obs;
    }
    // A record that is not an object, or whose appointments are not a list, means "not found" here
    // and doesn't throw, unlike anexar_item, which refuses a record that is an array.
    EXPECT_EQ(agenda::achar_item(core::Json::array(), QDate(2025, 3, 5), QStringLiteral("09:05"), {}), -1);
    EXPECT_EQ(agenda::achar_item(core::analisar_json(QByteArrayLiteral(R"({"agendamentos": {}})")), QDate(2025, 3, 5),
                                 QStringLiteral("09:05"), {}),
              -1);
}

// The date is judged before the time, so 31/02/2025 with "lixo" reports the date. The time rule is
// stricter than parse_hora_flex: 14, 14h, 930, 14,30 and 2pm are read there but are format errors
// here, where both hour and minutes must be typed. Four bare digits split in the middle, so 2400
// has a good format and fails on its range. An hour too long for an integer is a range error too.
TEST(ValidarAgendamento, ChecagensNaOrdemEHoraGravada) {
    struct {
        const char* data;
        const char* hora;
        Erro erro;
        // This and the next field are filled just in the accepted rows; refused ones leave both
        // nullptr.
        const char* data_iso;
        const char* hora_gravada;
    } casos[] = {
        {"", "14:30", Erro::DataVazia, nullptr, nullptr},
        {"   ", "lixo", Erro::DataVazia, nullptr, nullptr},
        {"31/02/2025", "lixo", Erro::DataInvalida, nullptr, nullptr},
        {"2025-03-05", "14:30", Erro::DataInvalida, nullptr, nullptr},
        {"05/03/25", "14:30", Erro::DataInvalida, nullptr, nullptr},
        {"00/03/2025", "14:30", Erro::DataInvalida, nullptr, nullptr},
        {"5/3/2025", "14:30", Erro::Nenhum, "2025-03-05", "14:30"},
        {" 29/02/2024 ", "14h30", Erro::Nenhum, "2024-02-29", "14:30"},
        {"05/03/2025", "14H30", Erro::Nenhum, "2025-03-05", "14:30"},
        {"05/03/2025", "14.30", Erro::Nenhum, "2025-03-05", "14:30"},
        {"05/03/2025", "1430", Erro::Nenhum, "2025-03-05", "14:30"},
        {"05/03/2025", "0930", Erro::Nenhum, "2025-03-05", "09:30"},
        {"05/03/2025", "9:5", Erro::Nenhum, "2025-03-05", "09:05"},
        {"05/03/2025", "5 : 45", Erro::Nenhum, "2025-03-05", "05:45"},
        {"05/03/2025", "14", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "14h", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "930", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "14,30", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "14:30:00", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "2pm", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "2pm!", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "", Erro::HoraFormato, nullptr, nullptr},
        {"05/03/2025", "24:00", Erro::HoraIntervalo, nullptr, nullptr},
        {"05/03/2025", "23:60", Erro::HoraIntervalo, nullptr, nullptr},
        {"05/03/2025", "2400", Erro::HoraIntervalo, nullptr, nullptr},
        {"05/03/2025", "99999999999999999999:00", Erro::HoraIntervalo, nullptr, nullptr},
    };
    for (const auto& c : casos) {
        const auto v = agenda::validar(QString::fromUtf8(c.data), QString::fromUtf8(c.hora));
        EXPECT_EQ(v.erro, c.erro) << c.data << " " << c.hora;
        // A refused row has no expected date or time, so its check ends with the error code.
        if (c.erro == Erro::Nenhum) {
            EXPECT_EQ(v.data.toString(Qt::ISODate), QString::fromUtf8(c.data_iso)) << c.data;
            EXPECT_EQ(v.hora, QString::fromUtf8(c.hora_gravada)) << c.hora;
        }
    }
    EXPECT_EQ(agenda::mensagem(Erro::HoraIntervalo), QStringLiteral("Hora fora do intervalo válido (00:00 a 23:59)."));
}

// Adding an appointment must leave the rest of the patient's record untouched, including the order
// of its keys.
TEST(AnexarAgendamento, GuardaAsOutrasChavesETrocaListaInvalida) {
    const auto item = agenda::montar_item(QDate(2025, 3, 5), QStringLiteral("14:30"), QStringLiteral("  retorno  "),
                                          QStringLiteral("2025-03-01T10:00:00"));
    // Comparing the whole text also pins the key order and the two-space indent, and shows the
    // note stored without its outer spaces.
    EXPECT_EQ(core::serializar_json(item).toStdString(),
              "{\n  \"data\": \"2025-03-05\",\n  \"hora\": \"14:30\",\n  \"obs\": \"retorno\",\n"
              "  \"criado_em\": \"2025-03-01T10:00:00\"\n}");

    core::Json ficha = core::Json::parse(R"({"nome":"Ana","agendamentos":"x","orcamento":{"valor_final":10}})");
    // The first call drops the invalid "x" and starts a list; the second adds the same item again,
    // since equal appointments are not merged. Hence a size of 2.
    agenda::anexar_item(ficha, item);
    agenda::anexar_item(ficha, item);
    EXPECT_EQ(ficha["agendamentos"].size(), 2u);
    std::vector<std::string> chaves;
    for (auto it = ficha.begin(); it != ficha.end(); ++it) chaves.push_back(it.key());
    // Replacing the value keeps the key in second place; sorted keys would put "agendamentos"
    // before "nome".
    EXPECT_EQ(chaves, (std::vector<std::string>{"nome", "agendamentos", "orcamento"}));

    // An array can't hold the record's keys, so it is refused with an error rather than turned
    // into an object.
    core::Json lista = core::Json::array();
    EXPECT_THROW(agenda::anexar_item(lista, item), core::ErroArquivo);
}

// Three of the seven entries give no row: a date written 05/03/2025, the nonexistent 30 February
// and a date stored as a number. The sort looks at the date alone, so on 5 March 15:00 stays ahead
// of 09:00, as stored. An entry without a time keeps its row, which ends in the two separating
// spaces.
TEST(ListaDaAgenda, OrdenaPorDataMantendoAOrdemDoDia) {
    const core::Json ficha = core::Json::parse(R"({"agendamentos":[
        {"data":"2025-03-10","hora":"16:00"},
        {"data":"2025-03-05","hora":"15:00"},
        {"data":"05/03/2025","hora":"08:00"},
        {"data":"2025-02-30","hora":"08:00"},
        {"data":20250305,"hora":"08:00"},
        {"data":"2025-03-05","hora":" 09:00 "},
        {"data":"2024-12-31"}
    ]})");
    EXPECT_EQ(agenda::linhas_agenda(ficha),
              (QStringList{QStringLiteral("31/12/24  "), QStringLiteral("05/03/25  15:00"),
                           QStringLiteral("05/03/25  09:00"), QStringLiteral("10/03/25  16:00")}));

    // Appointments that are absent, null or of another type give an empty list, not an error.
    for (const char* sem : {R"({})", R"({"agendamentos":null})", R"({"agendamentos":{"a":1}})", R"({"agendamentos":"x"})"})
        EXPECT_TRUE(agenda::linhas_agenda(core::Json::parse(sem)).isEmpty()) << sem;

    // One element that is no object makes the whole call throw, even after a good entry, whereas
    // achar_item passes over such an element.
    EXPECT_THROW(agenda::linhas_agenda(core::Json::parse(R"({"agendamentos":[{"data":"2025-03-05"}, 3]})")),
                 std::runtime_error);
}

TEST(ConfirmacaoDoDia, ContagemNoSingularENoPluralEMarca) {
    // Two numbers agree separately: the total picks agendamento or agendamentos, and the confirmed
    // count picks its own ending, so 3 and 1 give "3 agendamentos, 1 confirmado". With none
    // confirmed the wording also depends on the total: "não confirmado" for one, "nenhum
    // confirmado" for more.
    const struct {
        int total, confirmados;
        const char* texto;
    } casos[] = {
        {0, 0, "Nenhum agendamento"},
        {1, 0, "1 agendamento, não confirmado"},
        {1, 1, "1 agendamento, 1 confirmado"},
        {2, 0, "2 agendamentos, nenhum confirmado"},
        {3, 1, "3 agendamentos, 1 confirmado"},
        {3, 2, "3 agendamentos, 2 confirmados"},
    };
    for (const auto& c : casos) EXPECT_EQ(agenda::resumo_dia(c.total, c.confirmados), QString::fromUtf8(c.texto));

    // The mark goes at the end of the object and leaves with both keys; the rest stays in place.
    core::Json item = agenda::montar_item(QDate(2025, 3, 5), QStringLiteral("09:00"), QStringLiteral("x"),
                                          QStringLiteral("2025-03-01T10:00:00"));
    // Copied before the mark is set, so the unmarked item can be compared with its first state.
    const core::Json antes = item;
    agenda::marcar_confirmado(item, true, QStringLiteral("2025-03-04T17:20:00"));
    EXPECT_EQ(item.dump(), R"({"data":"2025-03-05","hora":"09:00","obs":"x","criado_em":"2025-03-01T10:00:00",)"
                           R"("confirmado":true,"confirmado_em":"2025-03-04T17:20:00"})");
    // Unmarking has to remove both keys: a leftover "confirmado": false or an empty time would
    // make the item differ from the copy.
    agenda::marcar_confirmado(item, false, QString());
    EXPECT_EQ(item, antes);
    core::Json nao_objeto = core::Json::array();
    EXPECT_THROW(agenda::marcar_confirmado(nao_objeto, true, QString()), std::runtime_error);
}

}  // namespace
