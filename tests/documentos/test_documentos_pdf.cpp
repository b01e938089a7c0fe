// The documents handed to patients and the day's list, read back from their PDFs: content,
// text kept inside the page's margins, flow onto further pages, the empty cases and the
// place-and-date and input rules they rely on.

#include "clinica_desktop/core/documentos_pdf.h"
#include "leitor_pdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace documentos_pdf;

namespace {

// The fixed clock handed to every generator here. File names take the date, hour and minute from
// it, so 14:32:05 gives "_1432" and the seconds drop out; two documents made with it compete for
// the same name.
const QDateTime kAgora(QDate(2026, 12, 16), QTime(14, 32, 5));
// On a sheet 210 mm wide this leaves text the span from 20 to 190 mm.
constexpr double kMargem = 20.0;  // mm at each side
// Slack for the measured word boxes: a word may start at 19.2 mm or end at 190.8 mm and still
// count as inside the margins.
constexpr double kTol = 0.8;      // mm

// Settings with every field that the signature and letterhead checks read. Each call returns a
// fresh value, so a test can clear fields in its copy without touching the others. The expected
// city, São Paulo, comes out of the address, so changing that line changes the place-and-date
// checks too.
Clinica clinica() {
    Clinica c;
    c.nome_clinica = QString::fromUtf8("Clínica Sorriso Feliz");
    c.endereco = QString::fromUtf8("Av. Paulista, 1000 - Bela Vista, São Paulo - SP, 01310-100");
    c.telefone = "(11) 5555-0000";
    c.email = "contato@sorriso.com.br";
    c.nome_dentista = QString::fromUtf8("Dra. Ana Lúcia Lima");
    c.cro = "SP-12345";
    return c;
}

// The document's text with runs of white space as one space (pdftotext lays out columns).
QString corrido(const QString& pdf) {
    // Joining columns and lines with single spaces is what lets a test look for a whole table row,
    // such as "2 Profilaxia R$ 120,50", as one string. It also joins the pages, so checks on a
    // single page use texto_da_pagina instead.
    return leitor_pdf::texto(pdf).simplified();
}

// Every word of every page lies between the side margins and above the page's bottom.
void dentro_das_margens(const QString& pdf) {
    // The checks are EXPECT rather than ASSERT, so one run reports every word that sticks out,
    // with its text and page.
    for (const leitor_pdf::Palavra& p : leitor_pdf::palavras(pdf)) {
        EXPECT_GE(p.x0, kMargem - kTol) << p.texto.toStdString() << " page " << p.pagina;
        EXPECT_LE(p.x1, 210.0 - kMargem + kTol) << p.texto.toStdString() << " page " << p.pagina;
        // The lower limit is 289 mm on a 297 mm sheet, looser than the side margins and without
        // the tolerance, so text may sit in the bottom 20 mm as long as it ends 8 mm above the
        // edge.
        EXPECT_LE(p.y1, 297.0 - 8.0) << p.texto.toStdString() << " page " << p.pagina;
    }
}

// Each test gets its own fixture and so its own temporary folder. That is why the first document
// of a kind in a test can be expected under its plain name, without a "_2".
class Documentos : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only the parent folder exists at first; nothing here creates "documentos", so the generators
    // have to make it before they write.
    QString pasta() const { return dir.filePath("documentos"); }
};

}  // namespace

// Checks how the city is taken from a free-form address. A state marks the part before it as the
// city; without one, the last part counts only when at least two parts follow the street number.
// In doubt the expected result is empty, because a wrong city would be printed above a signature.
TEST(LocalEData, CityFromTheClinicAddress) {
    struct Caso {
        const char* endereco;
        const char* cidade;
    };
    // The rows vary separators (comma, hyphen, long dash, slash, line break), trailing postcode
    // and country. Compare two rows: "Rua Vergueiro, 1000, Paraíso, São Paulo" has two parts after
    // the number and gives São Paulo, while "Av. Brasil, 500, Rio de Janeiro" has one and gives
    // nothing. The first row is used again below by its index, so keep it first.
    const Caso casos[] = {
        {"Av. Paulista, 1000 - Bela Vista, São Paulo - SP, 01310-100", "São Paulo"},
        {"Rua das Flores, 12, Centro, Campinas/SP", "Campinas"},
        {"Rua do Sol, 5 – Boa Viagem – Recife – PE", "Recife"},
        {"Rua da Aurora, 300, Recife, PE", "Recife"},
        {"Rua Chile, 9\nSalvador - BA\n40020-000", "Salvador"},
        {"Rua XV de Novembro, 50 - Curitiba-PR", "Curitiba"},
        {"Rua Sete de Setembro, 100, Centro", ""},  // no state: street or neighbourhood, never guessed
        {"Rua Sete, 100 - SP", ""},                 // the part before the state is a street number
        {"", ""},
        {"Rua das Acácias, 10 - Centro - Belo Horizonte - MG - Brasil", "Belo Horizonte"},
        {"Quadra 5 - Conjunto B, Brasília - DF", "Brasília"},
        {"Rua Alta, 1 - Bairro Novo - XY", ""},  // not a state
        {"Rua Vergueiro, 1000, Paraíso, São Paulo", "São Paulo"},  // street, number, neighbourhood, city
        {"Rua Vergueiro, 1000, Paraíso, São Paulo, 04101-000, Brasil", "São Paulo"},
        {"Av. Brasil, 500, Rio de Janeiro", ""},  // one part after the number: city or neighbourhood
    };
    // The literals are UTF-8 bytes, so both sides go through fromUtf8 before they are compared.
    for (const Caso& c : casos)
        EXPECT_EQ(cidade_do_endereco(QString::fromUtf8(c.endereco)), QString::fromUtf8(c.cidade)) << c.endereco;

    EXPECT_EQ(local_e_data(QString::fromUtf8(casos[0].endereco), QDate(2026, 12, 16)),
              QString::fromUtf8("São Paulo, 16 de dezembro de 2026"));
    // Two rules at once: an address without a city leaves the date alone, with no comma in front,
    // and the first of the month is written as the ordinal "1º".
    EXPECT_EQ(local_e_data("Rua Sete, 100", QDate(2027, 3, 1)), QString::fromUtf8("1º de março de 2027"));
    EXPECT_EQ(dia_da_semana_por_extenso(QDate(2026, 12, 16)), QString::fromUtf8("quarta-feira, 16 de dezembro de 2026"));
}

// Runs the certificate's rules without making a PDF: problema_do_atestado returns the message for
// the user, or an empty optional when the input is accepted.
TEST(Atestado, InputRules) {
    // A valid attendance certificate from 14:00 to 15:30. The kind is not set, so these cases also
    // rely on attendance being the default of Atestado.
    auto base = [] {
        Atestado a;
        a.paciente = "Maria";
        a.data = QDate(2026, 12, 16);
        a.inicio = QTime(14, 0);
        a.fim = QTime(15, 30);
        return a;
    };
    // Each case is one change to the valid certificate plus the expected message, so a failure
    // points at the single rule that the change breaks.
    struct Caso {
        const char* nome;
        std::function<void(Atestado&)> mudar;
        const char* erro;  // nullptr: accepted
    };
    // The limits are tested from both sides: an end equal to the start is refused like an earlier
    // one, and rest fails at 0 and at 366 days. Rest with an empty end time is accepted, which
    // shows that the times matter only for attendance. Consent without a CID is harmless, but a
    // CID without consent is refused.
    const Caso casos[] = {
        {"attendance", [](Atestado&) {}, nullptr},
        {"end before start", [](Atestado& a) { a.fim = QTime(13, 0); }, "O horário de término deve ser depois do início."},
        {"end equal to start", [](Atestado& a) { a.fim = a.inicio; }, "O horário de término deve ser depois do início."},
        {"no start", [](Atestado& a) { a.inicio = QTime(); }, "Horário de início inválido. Use HH:MM."},
        {"no date", [](Atestado& a) { a.data = QDate(); }, "Data inválida. Use DD/MM/AAAA."},
        {"rest of zero days", [](Atestado& a) { a.tipo = Atestado::Tipo::Repouso; a.dias = 0; },
         "Informe ao menos 1 dia de repouso."},
        {"rest of two days, times ignored",
         [](Atestado& a) { a.tipo = Atestado::Tipo::Repouso; a.dias = 2; a.fim = QTime(); }, nullptr},
        {"rest of a year and a day", [](Atestado& a) { a.tipo = Atestado::Tipo::Repouso; a.dias = 366; },
         "O repouso vai de 1 a 365 dias."},
        {"CID typed in lower case", [](Atestado& a) { a.cid = " k08.8 "; a.cid_autorizado = true; }, nullptr},
        {"CID without the patient's consent", [](Atestado& a) { a.cid = "K08.8"; },
         "O CID só sai no atestado com autorização: marque a autorização ou deixe o CID em branco."},
        {"consent without a CID", [](Atestado& a) { a.cid_autorizado = true; }, nullptr},
        {"not a CID", [](Atestado& a) { a.cid = "dor"; a.cid_autorizado = true; },
         "CID inválido. Use uma letra e dois números, como K08 ou K08.8 (ou deixe em branco)."},
    };
    for (const Caso& c : casos) {
        // A new copy for each case, so one case's change cannot leak into the next.
        Atestado a = base();
        c.mudar(a);
        const auto p = problema_do_atestado(a);
        if (c.erro)
            EXPECT_EQ(p.value_or("(aceito)"), QString::fromUtf8(c.erro)) << c.nome;
        else
            EXPECT_FALSE(p) << c.nome << ": " << p.value_or("").toStdString();
    }
    // Normalising upper-cases the letter and puts in the missing dot: "k088" becomes "K08.8".
    // "K08" needs no dot and stays as it is, and "K8" has one digit too few, so no value comes
    // back.
    EXPECT_EQ(cid_normalizado("k088").value_or(""), "K08.8");
    EXPECT_EQ(cid_normalizado("K08").value_or(""), "K08");
    EXPECT_FALSE(cid_normalizado("K8"));
}

// The name without a suffix goes first and the next one gets "_2"; there is no "_1".
TEST(Arquivos, ADatedNameNeverReplacesAFile) {
    QTemporaryDir dir;
    const QString primeiro = caminho_livre(dir.path(), "receituario_2026-12-16_1432");
    EXPECT_EQ(QFileInfo(primeiro).fileName(), "receituario_2026-12-16_1432.pdf");
    // caminho_livre only proposes a path. Creating an empty file here takes the name, and the
    // temporary QFile closes it at the end of the statement.
    QFile(primeiro).open(QIODevice::WriteOnly);
    const QString segundo = caminho_livre(dir.path(), "receituario_2026-12-16_1432");
    EXPECT_EQ(QFileInfo(segundo).fileName(), "receituario_2026-12-16_1432_2.pdf");
}

TEST_F(Documentos, BudgetWithEveryPartAndTheAgreedValue) {
    Orcamento o;
    o.paciente = QString::fromUtf8("João da Silva");
    // The totals follow from these prices: 250.00 + 120.50 + 1000.00 = 1370.50 for the table
    // value, and the expected "Valor praticado" is 1.3 times that, 1781.65. Changing a price means
    // working out both again.
    o.itens = {{QString::fromUtf8("Restauração em resina composta"), 250.0},
               {"Profilaxia", 120.5},
               {QString::fromUtf8("Tratamento endodôntico multirradicular"), 1000.0}};
    // The agreed value is printed beside the two computed ones and replaces neither, so all three
    // amounts are looked for below.
    o.valor_combinado = 1500.0;
    const QString pdf = gerar_orcamento(pasta(), kAgora, o, clinica());
    EXPECT_EQ(QFileInfo(pdf).fileName(), "orcamento_2026-12-16_1432.pdf");
    const QString t = corrido(pdf);
    // Each string is a piece of the flattened text. The item rows include their number,
    // description and price together, which checks that the columns belong to the same line.
    for (const char* esperado :
         {"ORÇAMENTO", "Clínica Sorriso Feliz", "Paciente: João da Silva", "Data: 16/12/2026",
          "1 Restauração em resina composta R$ 250,00", "2 Profilaxia R$ 120,50",
          "3 Tratamento endodôntico multirradicular R$ 1.000,00", "Valor de tabela: R$ 1.370,50",
          "Valor praticado: R$ 1.781,65", "Valor combinado: R$ 1.500,00", "Validade: 30 dias",
          "São Paulo, 16 de dezembro de 2026", "Dra. Ana Lúcia Lima", "CRO SP-12345", "Paciente ou responsável"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_EQ(leitor_pdf::paginas(pdf), 1);
    EXPECT_TRUE(leitor_pdf::fontes(pdf).join(' ').contains("Helvetica"));
    dentro_das_margens(pdf);

    // A second budget in the same minute gets its own file.
    o.valor_combinado.reset();
    const QString outro = gerar_orcamento(pasta(), kAgora, o, clinica());
    EXPECT_EQ(QFileInfo(outro).fileName(), "orcamento_2026-12-16_1432_2.pdf");
    // With the optional empty the whole line has to disappear, not show a zero amount.
    EXPECT_FALSE(corrido(outro).contains("Valor combinado"));
}

// Nothing to print is an error of the caller here: the generators throw std::invalid_argument
// rather than write an empty page.
TEST_F(Documentos, EmptyCartOrDayMakesNoFile) {
    EXPECT_THROW(gerar_orcamento(pasta(), kAgora, Orcamento{"Ana", {}, std::nullopt, 30, {}}, clinica()), std::invalid_argument);
    EXPECT_THROW(gerar_agenda_dia(pasta(), kAgora, AgendaDia{QDate(2026, 12, 17), {}}, clinica()), std::invalid_argument);
    // entryList also gives an empty list for a folder that does not exist, so this holds whether
    // or not the generator created the folder before throwing.
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
}

// Gaps in the clinic's settings do not stop a document. faltas_do_dentista lists what the
// signature lacks, and the page shows a blank to fill in by hand or leaves the part out.
TEST_F(Documentos, MissingDentistStillMakesTheDocument) {
    Clinica c = clinica();
    c.cro.clear();
    c.nome_dentista.clear();
    c.endereco.clear();
    // The missing items come in a fixed order, name before CRO, worded so they can go straight
    // into a message. The address is empty as well but is not listed, since the signature does not
    // need it.
    EXPECT_EQ(faltas_do_dentista(c), (QStringList{"o nome do dentista", "o CRO"}));
    c.nome_dentista = "Ana";
    EXPECT_EQ(faltas_do_dentista(c), QStringList{"o CRO"});
    EXPECT_TRUE(faltas_do_dentista(clinica()).isEmpty());

    Receita r{"Maria", {{"Dipirona 500 mg", "10 comprimidos", "1 comprimido se houver dor.", Uso::Interno}}, {}, false};
    const QString t = corrido(gerar_receituario(pasta(), kAgora, r, c));
    EXPECT_TRUE(t.contains("CRO: ____________")) << t.toStdString();
    EXPECT_TRUE(t.contains("Ana"));
    // No city in the settings: the date alone.
    EXPECT_TRUE(t.contains("16 de dezembro de 2026"));
    // A comma before the date would mean that an empty city had been joined to it.
    EXPECT_FALSE(t.contains(", 16 de dezembro"));

    // Nothing at all in the settings: no letterhead, still a whole document.
    const QString vazio = corrido(gerar_atestado(pasta(), kAgora,
                                                 Atestado{Atestado::Tipo::Repouso, "Maria", "", QDate(2026, 12, 16), {}, {}, 3, "", false, {}},
                                                 Clinica{}));
    EXPECT_TRUE(vazio.contains("ATESTADO"));
    // With no dentist's name, the signature still says who signs, by profession.
    EXPECT_TRUE(vazio.contains(QString::fromUtf8("Cirurgião(ã)-dentista")));
}

// Covers the grouping by use first, then a prescription long enough to break across pages, where
// the signature must not be cut off from the end.
TEST_F(Documentos, PrescriptionGroupsAndWrapsOntoASecondPage) {
    Receita r;
    r.paciente = QString::fromUtf8("Maria Aparecida dos Santos");
    // The external item is added first on purpose: the order on the page has to come from the
    // grouping and not from the order of entry.
    r.itens.push_back({"Clorexidina 0,12%", "1 frasco", "Bochechar 15 ml por 1 minuto, 2 vezes ao dia.", Uso::Externo});
    r.itens.push_back({"Amoxicilina 500 mg", "21 cápsulas", "Tomar 1 cápsula de 8 em 8 horas por 7 dias.", Uso::Interno});
    const QString um = gerar_receituario(pasta(), kAgora, r, clinica());
    EXPECT_EQ(QFileInfo(um).fileName(), "receituario_2026-12-16_1432.pdf");
    const QString t = corrido(um);
    // Internal use first, numbered across the groups.
    const qsizetype interno = t.indexOf("Uso interno");
    const qsizetype externo = t.indexOf("Uso externo");
    // indexOf returns -1 for missing text, and -1 would pass as "earlier" than anything. Once this
    // first position is known to be real, the chained comparisons below fail by themselves if a
    // later piece is missing.
    ASSERT_GE(interno, 0) << t.toStdString();
    EXPECT_LT(interno, t.indexOf("1. Amoxicilina 500 mg"));
    EXPECT_LT(t.indexOf("1. Amoxicilina 500 mg"), externo);
    EXPECT_LT(externo, t.indexOf("2. Clorexidina 0,12%"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("21 cápsulas")));
    EXPECT_TRUE(t.contains("Tomar 1 cápsula de 8 em 8 horas por 7 dias."));
    EXPECT_TRUE(t.contains("Paciente: Maria Aparecida dos Santos"));
    EXPECT_TRUE(t.contains("São Paulo, 16 de dezembro de 2026"));
    EXPECT_EQ(leitor_pdf::paginas(um), 1);

    // Long names and instructions, many lines: wrapped inside the margins, on two pages with
    // the page line, the signature whole on the last page.
    const QString longo = QString::fromUtf8(
        "Aplicar uma fina camada do gel sobre a região da gengiva indicada pelo dentista, após a escovação, "
        "três vezes ao dia, sem enxaguar nem se alimentar nos trinta minutos seguintes; suspender se houver ardor.");
    Receita muitas;
    muitas.paciente = QString::fromUtf8("Maria Aparecida dos Santos Oliveira Pereira de Albuquerque Cavalcanti");
    // Five items (i = 0, 3, 6, 9, 12) are for external use and nine for internal. Numbering runs
    // across the groups, so the internal ones take 1 to 9 and the external ones 10 to 14; the
    // number inside the name is the order of entry and need not match.
    for (int i = 0; i < 14; ++i)
        muitas.itens.push_back({QStringLiteral("Medicamento de nome comprido número %1 com concentração de 250 mg/5 ml").arg(i + 1),
                                "2 frascos", longo, i % 3 ? Uso::Interno : Uso::Externo});
    const QString dois = gerar_receituario(pasta(), kAgora, muitas, clinica());
    EXPECT_EQ(QFileInfo(dois).fileName(), "receituario_2026-12-16_1432_2.pdf");
    const int n = leitor_pdf::paginas(dois);
    EXPECT_GE(n, 2);
    const QString td = corrido(dois);
    // arg replaces both "%1" marks with n, so for two pages this looks for "Página 2 de 2", the
    // line of the last page.
    EXPECT_TRUE(td.contains(QStringLiteral("Página %1 de %1").arg(n))) << td.toStdString();
    EXPECT_TRUE(td.contains("14. Medicamento"));
    dentro_das_margens(dois);
    // The list must be kept in a variable, because cro points into it until the end of the test.
    const auto ps = leitor_pdf::palavras(dois);
    const leitor_pdf::Palavra* cro = nullptr;
    // The loop runs on after a match, so cro ends at the last occurrence of the CRO number, which
    // has to be on the last page for the signature to be there.
    for (const auto& p : ps)
        if (p.texto == "SP-12345") cro = &p;
    ASSERT_TRUE(cro);
    EXPECT_EQ(cro->pagina, n);
}

// The same Atestado is changed step by step from attendance to rest, so each check depends on the
// fields set before it.
TEST_F(Documentos, CertificateOfAttendanceOrRest) {
    Atestado a;
    a.paciente = QString::fromUtf8("José Antônio");
    a.cpf = "123.456.789-09";
    a.data = QDate(2026, 12, 16);
    a.inicio = QTime(14, 0);
    a.fim = QTime(15, 30);
    const QString comparecimento = corrido(gerar_atestado(pasta(), kAgora, a, clinica()));
    EXPECT_TRUE(comparecimento.contains(QString::fromUtf8(
        "Atesto que José Antônio, CPF 123.456.789-09, esteve em atendimento odontológico nesta "
        "clínica no dia 16/12/2026, das 14:00 às 15:30.")))
        << comparecimento.toStdString();
    // With no CID given, the page must not even carry the label.
    EXPECT_FALSE(comparecimento.contains("CID"));
    EXPECT_FALSE(comparecimento.contains("devidos fins"));

    a.tipo = Atestado::Tipo::Repouso;
    a.dias = 3;
    // gerar_atestado does not refuse a CID without consent, it leaves it out. problema_do_atestado
    // is the check that refuses it, so the code is kept off the page even when that check was not
    // called.
    a.cid = "k08.8";
    // Without a CPF the sentence closes up: "José Antônio esteve" instead of "José Antônio, CPF
    // 123.456.789-09, esteve".
    a.cpf.clear();
    // The code stays off the page until the patient agrees to it.
    EXPECT_FALSE(corrido(gerar_atestado(pasta(), kAgora, a, clinica())).contains("K08"));
    a.cid_autorizado = true;
    const QString pdf = gerar_atestado(pasta(), kAgora, a, clinica());
    const QString repouso = corrido(pdf);
    EXPECT_TRUE(repouso.contains(QString::fromUtf8(
        "que José Antônio esteve em atendimento odontológico nesta clínica no dia 16/12/2026 e deverá permanecer em "
        "repouso por 3 (três) dias, a partir dessa data.")))
        << repouso.toStdString();
    EXPECT_TRUE(repouso.contains("CID-10: K08.8"));
    EXPECT_TRUE(repouso.contains("Código informado com a autorização do(a) paciente."));
    EXPECT_TRUE(repouso.contains("Dra. Ana Lúcia Lima"));
    EXPECT_TRUE(repouso.contains("São Paulo, 16 de dezembro de 2026"));
    dentro_das_margens(pdf);
    // The wording is checked on the text alone, without a PDF: one day takes the singular "dia",
    // and 21 is spelled out as a compound, "vinte e um".
    a.dias = 1;
    EXPECT_TRUE(texto_do_atestado(a).contains("por 1 (um) dia,"));
    a.dias = 21;
    EXPECT_TRUE(texto_do_atestado(a).contains("por 21 (vinte e um) dias,"));
}

TEST_F(Documentos, DayListForTheFrontDesk) {
    AgendaDia d;
    d.dia = QDate(2026, 12, 17);
    // The initialiser gives the note before the confirmed flag, but the printed row has them the
    // other way round: "Sim" and then "Retorno".
    d.consultas = {{"08:30", QString::fromUtf8("Ana Sá"), "(11) 98888-1111", "Retorno", true},
                   {"09:00", QString::fromUtf8("Bruno Côrtes"), "", "", false}};
    const QString pdf = gerar_agenda_dia(pasta(), kAgora, d, clinica());
    // The name carries the listed day, 17 December, and not the day of printing, and it has no
    // time. A second list for the same day therefore meets the first one whatever the hour.
    EXPECT_EQ(QFileInfo(pdf).fileName(), "agenda_2026-12-17.pdf");
    const QString t = corrido(pdf);
    // Matching whole rows checks the order of the columns as well as their content. The second row
    // is checked only up to the name, because its telephone and note are empty.
    for (const char* esperado : {"AGENDA DO DIA", "Clínica Sorriso Feliz", "Quinta-feira, 17 de dezembro de 2026",
                                 "Hora Paciente Telefone Confirmado Observação", "08:30 Ana Sá (11) 98888-1111 Sim Retorno",
                                 "09:00 Bruno Côrtes", "2 agendamentos", "Impresso em 16/12/2026 às 14:32"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();

    // A full day with long notes: wrapped in their column, the header row on the next page.
    AgendaDia cheio;
    cheio.dia = d.dia;
    // Thirty appointments 20 minutes apart run from 07:00 to 16:40 (29 x 20 = 580 minutes), enough
    // rows with wrapped notes to need a second page.
    for (int i = 0; i < 30; ++i)
        cheio.consultas.push_back({QTime(7, 0).addSecs(20 * 60 * i).toString("HH:mm"),
                                   QString::fromUtf8("Paciente Com Um Nome Bastante Comprido Número %1").arg(i + 1),
                                   "(11) 98888-1111",
                                   QString::fromUtf8("Trazer os exames de imagem; avisar se houver febre ou inchaço no rosto"),
                                   i % 2 == 0});
    const QString longo = gerar_agenda_dia(pasta(), kAgora, cheio, clinica());
    EXPECT_EQ(QFileInfo(longo).fileName(), "agenda_2026-12-17_2.pdf");
    EXPECT_GE(leitor_pdf::paginas(longo), 2);
    dentro_das_margens(longo);
    const auto ps = leitor_pdf::palavras(longo);
    // None of the rows contains the word "Observação", so finding it on page 2 can only come from
    // the repeated header.
    EXPECT_TRUE(leitor_pdf::achar(ps, QString::fromUtf8("Observação"), 2)) << "header row repeated on page 2";
    EXPECT_TRUE(corrido(longo).contains("30 agendamentos"));
}

namespace {

// The words of one page (from 1), in reading order, joined by spaces.
QString texto_da_pagina(const std::vector<leitor_pdf::Palavra>& ps, int pagina) {
    // The order is the one leitor_pdf::palavras returns. A page without words gives an empty
    // string, so a contains check on it fails.
    QStringList ws;
    for (const auto& p : ps)
        if (p.pagina == pagina) ws << p.texto;
    return ws.join(' ');
}

}  // namespace

// Checks which facts of a stored record reach the documents, and when a guardian is named.
TEST(DadosDoPaciente, FromTheRecord) {
    // Ages are counted to this fixed day. Ana, born on 17/12/2014, turns 12 the day after and so
    // is still 11; Maria, born on 10/05/1990, has had her birthday and is 36.
    const QDate hoje(2026, 12, 16);
    struct Caso {
        const char* nome;
        const char* ficha;
        std::optional<int> idade;
        const char* sexo;
        const char* responsavel;  // the guardian's name the documents give, or ""
    };
    // A guardian is given for the minor but dropped for José, an adult with his own telephone,
    // although his record names one. Values that cannot be used, a birth date of "ontem" or a
    // number as sex, count as unknown and do not raise an error.
    const Caso casos[] = {
        {"adult", R"({"nome": "Maria", "endereco": " Rua A, 1 ", "nascimento": "10/05/1990", "sexo": "Feminino", "telefone": "1"})",
         36, "feminino", ""},
        {"minor with a guardian",
         R"({"nome": "Ana", "nascimento": "17/12/2014", "sexo": "feminino", "telefone": "1",
             "responsavel": {"nome": "Carla Souza", "cpf": "12345678909", "telefone": "2", "relacao": "mãe"}})",
         11, "feminino", "Carla Souza"},
        {"adult with a guardian and a telephone of their own",
         R"({"nome": "José", "nascimento": "01/01/1950", "telefone": "1", "responsavel": {"nome": "Rui"}})", 76, "", ""},
        {"minor without a guardian", R"({"nome": "Leo", "nascimento": "01/01/2020", "sexo": "masculino"})", 6, "masculino", ""},
        {"nothing known", R"({"nome": "X", "nascimento": "ontem", "sexo": 3})", std::nullopt, "", ""},
    };
    for (const Caso& c : casos) {
        const DadosPaciente d = dados_do_paciente(core::Json::parse(c.ficha), hoje);
        EXPECT_EQ(d.idade, c.idade) << c.nome;
        EXPECT_EQ(d.sexo, QString::fromUtf8(c.sexo)) << c.nome;
        EXPECT_EQ(d.responsavel.nome, QString::fromUtf8(c.responsavel)) << c.nome;
    }
    // The record has blanks around the address, and they are trimmed.
    EXPECT_EQ(dados_do_paciente(core::Json::parse(casos[0].ficha), hoje).endereco, "Rua A, 1");
    // The CPF is stored as bare digits and gets its dots and dash only when the text is made.
    EXPECT_EQ(texto_do_responsavel(dados_do_paciente(core::Json::parse(casos[1].ficha), hoje).responsavel),
              QString::fromUtf8("Carla Souza (mãe), CPF 123.456.789-09"));
}

// Covers the patient's details on the page and the two-copy layout, in which each copy is a
// complete prescription and not half of one.
TEST_F(Documentos, PrescriptionNamesThePatientAndAnAntimicrobialGoesInTwoCopies) {
    Receita r;
    r.paciente = "Ana Souza";
    r.itens = {{"Amoxicilina 500 mg", "21 cápsulas", "Tomar 1 cápsula de 8 em 8 horas por 7 dias.", Uso::Interno}};
    r.dados.endereco = "Rua das Flores, 12, Centro, Campinas/SP";
    r.dados.idade = 11;
    r.dados.sexo = "feminino";
    r.dados.responsavel = {"Carla Souza", "12345678909", "(19) 9", QString::fromUtf8("mãe")};
    // The two copies are asked for by the caller here; the test sets the flag itself next to the
    // antibiotic.
    r.duas_vias = true;
    const QString pdf = gerar_receituario(pasta(), kAgora, r, clinica());
    // The loop below reads pages 1 and 2, so any other count ends the test here.
    ASSERT_EQ(leitor_pdf::paginas(pdf), 2);
    const auto ps = leitor_pdf::palavras(pdf);
    const char* vias[] = {"1ª via: farmácia", "2ª via: paciente"};
    for (int pagina = 1; pagina <= 2; ++pagina) {
        const QString t = texto_da_pagina(ps, pagina);
        for (const char* esperado : {"RECEITUÁRIO", "Paciente: Ana Souza", "Idade: 11 anos Sexo: Feminino",
                                     "Endereço: Rua das Flores, 12, Centro, Campinas/SP",
                                     "Responsável: Carla Souza (mãe), CPF 123.456.789-09", "1. Amoxicilina 500 mg",
                                     "Receita de antimicrobiano: válida por 10 dias a partir da data de emissão.",
                                     "CRO SP-12345"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << " page " << pagina << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(vias[pagina - 1]))) << pagina;
        // For page 1 the index is 2 - 1 = 1, the second copy's label; for page 2 it is 0, the
        // first one's. A page must not carry the other copy's label.
        EXPECT_FALSE(t.contains(QString::fromUtf8(vias[2 - pagina]))) << pagina;
        EXPECT_FALSE(t.contains(QString::fromUtf8("Página"))) << "each copy is one page";
    }
    dentro_das_margens(pdf);

    // Nothing known of an adult: lines to fill in by hand, one copy, no guardian.
    Receita simples{"Maria", {{"Dipirona 500 mg", "", "", Uso::Interno}}, {}, false};
    const QString t = corrido(gerar_receituario(pasta(), kAgora, simples, clinica()));
    // Unknown age and sex leave blanks to write on, while an absent guardian or copy label takes
    // no space at all, as the loop below checks.
    EXPECT_TRUE(t.contains("Idade: ________ Sexo: ________")) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8("Endereço: ____")));
    for (const char* ausente : {"via", "Responsável", "antimicrobiano"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(ausente))) << ausente;

    // A long prescription in two copies: each copy numbers its own pages.
    Receita longa = r;
    // With the amoxicillin copied from the first prescription this makes 15 items, enough to take
    // each copy past one page.
    for (int i = 0; i < 14; ++i)
        longa.itens.push_back({QStringLiteral("Medicamento %1").arg(i + 1), "1 frasco",
                               QString::fromUtf8("Aplicar uma fina camada sobre a gengiva três vezes ao dia, após a escovação, "
                                                 "sem enxaguar nos trinta minutos seguintes."),
                               Uso::Externo});
    const QString dois = gerar_receituario(pasta(), kAgora, longa, clinica());
    const int n = leitor_pdf::paginas(dois);
    // Both copies have the same content and so the same length: the total must be even, and at
    // least 4 for each copy to have two pages.
    ASSERT_EQ(n % 2, 0);
    ASSERT_GE(n, 4);
    const auto pd = leitor_pdf::palavras(dois);
    // With n = 4, the first copy is pages 1 and 2 and the second is 3 and 4. Page 2 must then read
    // "Página 2 de 2" and not "2 de 4", since the copies are handed out separately.
    EXPECT_TRUE(texto_da_pagina(pd, n / 2).contains(QString::fromUtf8("1ª via: farmácia · Página %1 de %1").arg(n / 2)));
    EXPECT_TRUE(texto_da_pagina(pd, n / 2 + 1).contains(QString::fromUtf8("2ª via: paciente")));
    EXPECT_TRUE(texto_da_pagina(pd, n).contains(QString::fromUtf8("2ª via: paciente · Página %1 de %1").arg(n / 2)));
}

TEST_F(Documentos, AMinorsCertificateAndBudgetNameTheGuardian) {
    // One guardian for both documents, so the two must print the same line from the same data.
    const pessoa::Responsavel carla{"Carla Souza", "12345678909", "(19) 9", QString::fromUtf8("mãe")};
    Atestado a;
    a.paciente = "Ana Souza";
    a.data = QDate(2026, 12, 16);
    a.inicio = QTime(14, 0);
    a.fim = QTime(15, 0);
    a.cid = "K08";
    a.cid_autorizado = true;
    a.responsavel = carla;
    const QString t = corrido(gerar_atestado(pasta(), kAgora, a, clinica()));
    // The certificate is still about the patient; the guardian goes on a separate line and does
    // not enter the sentence.
    EXPECT_TRUE(t.contains(QString::fromUtf8("Atesto que Ana Souza esteve em atendimento"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8("Responsável: Carla Souza (mãe), CPF 123.456.789-09")));
    // With a guardian, the consent note names the "responsável" instead of the "paciente".
    EXPECT_TRUE(t.contains(QString::fromUtf8("Código informado com a autorização do(a) responsável.")));

    Orcamento o;
    o.paciente = "Ana Souza";
    o.itens = {{"Profilaxia", 120.0}};
    o.responsavel = carla;
    const QString b = corrido(gerar_orcamento(pasta(), kAgora, o, clinica()));
    EXPECT_TRUE(b.contains(QString::fromUtf8("Paciente: Ana Souza Responsável: Carla Souza (mãe), CPF 123.456.789-09"))) << b.toStdString();
    EXPECT_TRUE(b.contains(QString::fromUtf8("Responsável (mãe)")));
    // Once the guardian is known, the signature line names that role, and the general "Paciente ou
    // responsável" must give way to it.
    EXPECT_FALSE(b.contains(QString::fromUtf8("Paciente ou responsável")));
}
