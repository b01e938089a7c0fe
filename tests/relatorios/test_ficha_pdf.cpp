// The treatment history PDF read back, and the gathering of its rows from chart records.

#include "apoio.h"
#include "clinica_desktop/core/ficha_pdf.h"
#include "leitor_pdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ficha_pdf::DadosClinica;
using ficha_pdf::EntradaHistorico;
using leitor_pdf::achar;

namespace {

// Slack for positions read back from the PDF. At the 4 pixels per mm used for rendered pages a
// pixel is 0.25 mm, so 0.6 mm forgives a little over two pixels.
constexpr double kTol = 0.6;  // mm
// A fixed time, because it ends up both in the file name (20250314_093000) and in the printed date
// (14/03/2025 09:30) that the tests expect.
const QDateTime kAgora(QDate(2025, 3, 14), QTime(9, 30, 0));

// Builds the description the way the table prints it: "11" and "Canal" give "Dente 11 – Canal",
// while an empty tooth leaves the text alone. The initialiser is positional (date, description,
// mode, tooth), so it depends on the field order of EntradaHistorico.
EntradaHistorico entrada(const char* dente, const char* texto, const char* modo = "adulto",
                         QDateTime data = kAgora) {
    const QString d = QString::fromUtf8(dente);
    const QString t = QString::fromUtf8(texto);
    return {data, d.isEmpty() ? t : QStringLiteral("Dente %1 – %2").arg(d, t), QString::fromUtf8(modo), d};
}

DadosClinica clinica_completa() {
    DadosClinica c;
    c.nome_clinica = QString::fromUtf8("Clínica Sorriso");
    c.telefone = "(11) 5555-0000";
    c.email = "contato@sorriso.com.br";
    c.endereco = QString::fromUtf8("Rua São João, 10");
    c.nome_dentista = "Ana Lima";
    c.cro = "SP-12345";
    return c;
}

class Historico : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Calls within one test share the folder and the time, and so the base for the file name. Read
    // a PDF back before generating the next instead of counting on both being there.
    QString gerar(const std::vector<EntradaHistorico>& es, const DadosClinica& c = {},
                  std::optional<double> valor = std::nullopt, const QString& nome = "Maria Souza") {
        return ficha_pdf::gerar_ficha_historico_pdf_em(kAgora, nome, es, dir.filePath("paciente"), c, valor);
    }
};

TEST_F(Historico, ContentInOrderWithFontsAndBold) {
    DadosClinica c = clinica_completa();
    // One row with a tooth and one without, in different modes, so both forms of the description
    // and the capitalised mode name appear in the same table.
    const QString pdf = gerar({entrada("11", "Restauração"), entrada("", "Limpeza geral", "infantil")}, c, 1234.5);
    EXPECT_EQ(QFileInfo(pdf).fileName(), "ficha_tratamento_20250314_093000.pdf");
    EXPECT_EQ(leitor_pdf::paginas(pdf), 1);
    // The list is exact: accents, the en dash and the R$ amount must all come from these two
    // fonts, and a third font fails the test.
    EXPECT_EQ(leitor_pdf::fontes(pdf), (QStringList{"Helvetica", "Helvetica-Bold"}));

    const QString txt = leitor_pdf::texto(pdf);
    const QStringList ordem = {"FICHA DE ATENDIMENTO ODONTOLÓGICO",
                               "Clínica Sorriso",
                               "Rua São João, 10",
                               "Tel: (11) 5555-0000",
                               "contato@sorriso.com.br",
                               "Dentista: Ana Lima",
                               "Paciente: Maria Souza",
                               "Data/Hora",
                               "14/03/2025 09:30",
                               "Dente 11 – Restauração",
                               "Infantil",
                               "Limpeza geral",
                               "VALOR DO TRATAMENTO: R$ 1.234,50",
                               "Gerado automaticamente pelo Quelvara Desktop"};
    // Each search starts where the previous match ended, so the loop proves order as well as
    // presence. The assertion has to stop at the first miss: a -1 would send the position back to
    // near the start and make later results meaningless.
    qsizetype pos = 0;
    for (const QString& t : ordem) {
        const qsizetype p = txt.indexOf(t, pos);
        ASSERT_GE(p, 0) << t.toStdString() << "\n" << txt.toStdString();
        pos = p + t.size();
    }
    EXPECT_TRUE(txt.contains("CRO: SP-12345"));
    // An exact list, one word per item, so it also proves what is not bold: "Paciente:" and
    // "Dentista:" are absent although the patient's name is there.
    EXPECT_EQ(leitor_pdf::negritos(pdf), (QStringList{"Clínica", "Sorriso", "Maria", "Souza", "Data/Hora", "Dente", "Modo",
                                                      "Descrição", "VALOR", "DO", "TRATAMENTO:", "R$", "1.234,50",
                                                      "Quelvara", "Desktop"}));

    // The vector must stay alive and unchanged while the pointers returned by achar are in use,
    // since they point into it.
    const auto ps = leitor_pdf::palavras(pdf);
    // Title centred on the page, first line just under the top margin.
    const auto* ficha = achar(ps, "FICHA");
    const auto* odonto = achar(ps, "ODONTOLÓGICO");
    ASSERT_TRUE(ficha && odonto);
    // The midpoint between the left edge of the title's first word and the right edge of its last
    // must be half of the 210 mm page width.
    EXPECT_NEAR((ficha->x0 + odonto->x1) / 2, 105.0, kTol);
    EXPECT_GT(ficha->y0, 16.0 - kTol);
    EXPECT_LT(ficha->y0, 18.0);
    // Text and table at the 18 mm margin; the table spans the 174 mm between the margins.
    EXPECT_NEAR(achar(ps, "Paciente:")->x0, 18.0, kTol);
    // Cell text starts 3 pt inside the cell: 3 * 25.4 / 72 is about 1.06 mm, so the first heading
    // is expected near 19.06 mm.
    EXPECT_NEAR(achar(ps, "Data/Hora")->x0, 18.0 + 3 * 25.4 / 72, kTol);
    // The first column is 30 mm wide, which puts this heading near 49.06 mm. The last argument is
    // the page, and the heading is found before the "Dente" of the row below because achar returns
    // the first match.
    EXPECT_NEAR(achar(ps, "Dente", 1)->x0, 18.0 + 30 + 3 * 25.4 / 72, kTol);
    // Two non-breaking spaces between the dentist's name and "CRO:".
    const auto* lima = achar(ps, "Lima");
    const auto* cro = achar(ps, "CRO:");
    ASSERT_TRUE(lima && cro);
    // A space in Helvetica is 0.278 of the font size, so two at 9 pt take about 1.77 mm. Losing
    // one would shift the label by some 0.88 mm, well beyond the 0.25 allowed.
    EXPECT_NEAR(cro->x0 - lima->x1, 2 * 0.278 * 9 * 25.4 / 72, 0.25);
}

TEST_F(Historico, LogoStretchedToA35mmSquareCentred) {
    // The 3:1 shape is deliberate: keeping the proportions in a 35 mm width would give a height of
    // about 11.7 mm, so the square measured below shows that the image is stretched.
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(qRgb(255, 0, 0));
    const QString caminho = dir.filePath("logo.png");
    ASSERT_TRUE(logo.save(caminho));
    DadosClinica c;
    c.logo_path = caminho;
    const QString pdf = gerar({}, c);
    // The scale given to caixa_da_cor must equal the one the page was rendered at, since it turns
    // pixels back into millimetres.
    const auto caixa = leitor_pdf::caixa_da_cor(leitor_pdf::pagina(pdf, 1, 4.0), qRgb(255, 0, 0), 4.0);
    ASSERT_FALSE(caixa.vazia);
    EXPECT_NEAR(caixa.x1 - caixa.x0, 35.0, kTol);
    EXPECT_NEAR(caixa.y1 - caixa.y0, 35.0, kTol);
    EXPECT_NEAR((caixa.x0 + caixa.x1) / 2, 105.0, kTol);
    // Below the title, above the patient line.
    const auto ps = leitor_pdf::palavras(pdf);
    EXPECT_GT(caixa.y0, achar(ps, "FICHA")->y1);
    EXPECT_LT(caixa.y1, achar(ps, "Paciente:")->y0);

    // A logo path that no longer exists, or a corrupt file, is left out.
    QFile(dir.filePath("corrupto.png")).open(QIODevice::WriteOnly);
    for (const QString& ruim : {dir.filePath("sumiu.png"), dir.filePath("corrupto.png")}) {
        c.logo_path = ruim;
        EXPECT_TRUE(leitor_pdf::imagens(gerar({}, c)).isEmpty());
    }
}

TEST_F(Historico, ValueBoxAndClinicLines) {
    struct Caso {
        std::optional<double> valor;
        const char* esperado;  // nullptr: no box
    };
    // Zero is an agreed value and still gets its box; leaving the value out is what removes it.
    // The large amount checks rounding to two decimals, dots between thousands and a comma before
    // the cents.
    for (const Caso& k : {Caso{0.0, "VALOR DO TRATAMENTO: R$ 0,00"}, Caso{1234567.891, "VALOR DO TRATAMENTO: R$ 1.234.567,89"},
                          Caso{std::nullopt, nullptr}}) {
        const QString txt = leitor_pdf::texto(gerar({}, {}, k.valor));
        if (k.esperado) {
            EXPECT_TRUE(txt.contains(k.esperado)) << txt.toStdString();
        } else {
            EXPECT_FALSE(txt.contains("VALOR")) << txt.toStdString();
        }
    }
    // Only the dentist: the CRO label with nothing after it; no other clinic line.
    DadosClinica so_dentista;
    so_dentista.nome_dentista = "Ana";
    const QString txt = leitor_pdf::texto(gerar({}, so_dentista));
    // After "CRO:" the pattern accepts nothing but white space up to the line break, so a stray
    // placeholder or number would fail it.
    EXPECT_TRUE(txt.contains(QRegularExpression("Dentista: Ana\\s+CRO:\\s*\\n"))) << txt.toStdString();
    EXPECT_FALSE(txt.contains("Tel:"));
    // No values: straight from the title to the patient.
    const QString vazio = leitor_pdf::texto(gerar({}, {}));
    // Allowing just white space between the title's last word and the patient line catches any
    // clinic line or label printed with an empty value.
    EXPECT_TRUE(vazio.contains(QRegularExpression("ODONTOLÓGICO\\s+Paciente: Maria Souza"))) << vazio.toStdString();
}

TEST_F(Historico, NoEntriesGivesTheHeaderRowAlone) {
    const auto ps = leitor_pdf::palavras(gerar({}));
    const auto* desc = achar(ps, "Descrição");
    const auto* gerado = achar(ps, "Gerado");
    ASSERT_TRUE(desc && gerado);
    // Nothing between the header row and the closing line.
    for (const auto& w : ps) EXPECT_FALSE(w.y0 > desc->y1 && w.y1 < gerado->y0) << w.texto.toStdString();
}

TEST_F(Historico, LongHistoryFlowsOverPagesWithTheHeaderRepeated) {
    std::vector<EntradaHistorico> es;
    // The temporary UTF-8 bytes last until the end of the statement, long enough because entrada
    // converts them to a QString before returning.
    for (int i = 1; i <= 300; ++i) es.push_back(entrada("11", QStringLiteral("Procedimento %1").arg(i).toUtf8().constData()));
    // One very long description wraps inside its cell.
    QString longa;
    for (int i = 0; i < 80; ++i) longa += QStringLiteral("termo%1 ").arg(i);
    // Built directly, so the description carries no "Dente 21 – " prefix and consists of the 80
    // words alone.
    es.push_back({kAgora, longa, "adulto", "21"});
    const QString pdf = gerar(es, clinica_completa(), 100.0);
    const int n = leitor_pdf::paginas(pdf);
    EXPECT_GT(n, 5);
    const auto ps = leitor_pdf::palavras(pdf);
    for (int p = 1; p <= n; ++p) {
        const auto* cab = achar(ps, "Data/Hora", p);
        ASSERT_TRUE(cab) << "page " << p;
        if (p > 1) {
            // On later pages the repeated heading opens the page: the 16 mm margin plus the 3 pt
            // cell inset, about 17.06 mm. Page 1 is exempt because the title and clinic lines come
            // first.
            EXPECT_NEAR(cab->y0, 16.0 + 3 * 25.4 / 72, 1.0) << "page " << p;
        }
    }
    // First, middle and last rows, then the last word of the long description, to show that
    // nothing is lost at page breaks or in wrapping. Whole words are compared, so tooth "11"
    // cannot pass for "1".
    for (const char* num : {"1", "150", "300", "termo79"}) EXPECT_TRUE(achar(ps, num)) << num;
    for (const auto& w : ps) {
        // The page is A4, 210 by 297 mm, so words must end above 281 mm and left of 192 mm.
        EXPECT_LT(w.y1, 297.0 - 16.0) << w.texto.toStdString();
        EXPECT_GT(w.y0, 16.0 - kTol) << w.texto.toStdString();
        EXPECT_LT(w.x1, 210.0 - 18.0) << w.texto.toStdString();
    }
    // The closing line and the value follow the content on the last page.
    EXPECT_EQ(achar(ps, "Quelvara")->pagina, n);
    // As achar returns the first match, finding it on the last page also means that no earlier
    // page shows the value.
    EXPECT_EQ(achar(ps, "VALOR")->pagina, n);
}

// The alerts of the patient's medical history: in red under the patient's name, before the
// table; a long one wraps inside the margins; without alerts nothing is added.
TEST_F(Historico, AlertasDaAnamneseSobONome) {
    QString longa = QStringLiteral("Reação anterior à anestesia:");
    for (int i = 0; i < 40; ++i) longa += QStringLiteral(" desmaio%1").arg(i);
    // Called directly because the fixture's gerar has no parameter for the alerts.
    const QString pdf = ficha_pdf::gerar_ficha_historico_pdf_em(
        kAgora, "Maria Souza", {entrada("11", "Restauração")}, dir.filePath("paciente"), {}, std::nullopt,
        {QStringLiteral("Alergia a medicamentos: penicilina"), QStringLiteral("Gestante"), longa});
    const QString txt = leitor_pdf::texto(pdf);
    const QStringList ordem = {"Paciente: Maria Souza", "Alertas da anamnese:", "• Alergia a medicamentos: penicilina",
                               "• Gestante", "• Reação anterior à anestesia: desmaio0", "desmaio39", "Data/Hora"};
    qsizetype pos = 0;
    for (const QString& t : ordem) {
        const qsizetype p = txt.indexOf(t, pos);
        ASSERT_GE(p, 0) << t.toStdString() << "\n" << txt.toStdString();
        pos = p + t.size();
    }
    const auto ps = leitor_pdf::palavras(pdf);
    for (const auto& w : ps) {
        EXPECT_GT(w.x0, 18.0 - kTol) << w.texto.toStdString();
        EXPECT_LT(w.x1, 210.0 - 18.0 + kTol) << w.texto.toStdString();
    }
    // The long alert took more than one line; the lines after the first start under its text,
    // right of the bullet.
    const auto* reacao = achar(ps, "Reação");
    const auto* ultimo = achar(ps, "desmaio39");
    ASSERT_TRUE(reacao && ultimo);
    // The last word's top lies below the bottom of the first line, so the alert takes at least two
    // lines.
    EXPECT_GT(ultimo->y0, reacao->y1);
    for (const auto& w : ps) {
        // The long alert is the last one, so the words between its first line and the table
        // heading are its continuation lines.
        if (w.y0 > reacao->y1 && w.y1 < achar(ps, "Data/Hora")->y0) {
            EXPECT_GE(w.x0, reacao->x0 - kTol) << w.texto.toStdString();
        }
    }
    // Printed in red.
    const auto caixa = leitor_pdf::caixa_da_cor(leitor_pdf::pagina(pdf, 1, 4.0), qRgb(184, 33, 33), 4.0);
    ASSERT_FALSE(caixa.vazia);
    // The box covers all matching red on the page, so red on the patient's name or inside the
    // table would stretch it past these limits.
    EXPECT_GT(caixa.y0, achar(ps, "Paciente:")->y1);
    EXPECT_LT(caixa.y1, achar(ps, "Data/Hora")->y0);

    EXPECT_FALSE(leitor_pdf::texto(gerar({})).contains("Alertas"));
}

TEST_F(Historico, ForeignLettersPrintAsTheirClosestLetter) {
    // Covers the different outcomes: Ł, Ğ, ş and Ć lose their marks, ü is kept, the ligature
    // becomes two letters, and a character with no close letter becomes "?". Both the name and a
    // description go through it.
    const QString pdf = gerar({entrada("11", "Ćwiek ﬁo")}, {}, std::nullopt, QString::fromUtf8("Łukasz Ğüneş 李"));
    const QString txt = leitor_pdf::texto(pdf);
    EXPECT_TRUE(txt.contains("Paciente: Lukasz Günes ?")) << txt.toStdString();
    EXPECT_TRUE(txt.contains("Dente 11 – Cwiek fio"));
}

TEST_F(Historico, UnwritableTargetRaises) {
    // A plain file stands where the patient's folder should be, so the folder cannot be created.
    QFile arquivo(dir.filePath("arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_ANY_THROW(ficha_pdf::gerar_ficha_historico_pdf("x", {}, dir.filePath("arquivo"), {}));
    // A folder where the PDF should go.
    QDir().mkpath(dir.filePath("p/ficha_tratamento_20250314_093000.pdf"));
    // The blocking folder must carry the exact name the PDF would get, hence the variant that
    // takes a fixed time.
    EXPECT_ANY_THROW(ficha_pdf::gerar_ficha_historico_pdf_em(kAgora, "x", {}, dir.filePath("p"), {}));
}

TEST(HistoricoFormatos, DateFormat) {
    EXPECT_EQ(ficha_pdf::_fmt_dt(kAgora), "14/03/2025 09:30");
    // A null date falls back to the current time. Just the ten characters of the date are
    // compared, so a minute passing between the two calls does no harm.
    const QString agora = ficha_pdf::_fmt_dt(QDateTime());
    EXPECT_EQ(agora.left(10), QDate::currentDate().toString("dd/MM/yyyy"));
}

// ---- gathering ---------------------------------------------------------------------------

class Coleta : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The file name matters as much as the content, because the record's date is read from it. The
    // QFile closes on return, so the content is written out before the record is read.
    QString registro(const QString& nome, const QByteArray& json) {
        const QString p = dir.filePath(nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        return p;
    }
};

TEST_F(Coleta, SortedByRecordDateKeepingTheOrderWithinRecords) {
    // The annotation's own "ts" in 2030 and its "infantil" mode are decoys: the date must come
    // from the file name and the mode from the record.
    const QString a = registro("odontograma_20250102_100000.json",
                               R"({"modo": "adulto", "marcacoes": [{"dente": "36", "texto": "Canal", "modo": "infantil", "ts": "2030-01-01T00:00:00"}]})");
    const QString b = registro("odontograma_20250314_093000.json",
                               R"({"modo": "infantil", "marcacoes": [{"dente": "11", "texto": " Restauração "}, {"dente": "21", "texto": "Limpeza"}]})");
    // Name order (as listed) puts the later record first.
    const auto es = ficha_pdf::entradas_dos_registros({b, a});
    ASSERT_EQ(es.size(), 3u);
    EXPECT_EQ(es[0].dente, "36");
    EXPECT_EQ(es[0].data, QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
    EXPECT_EQ(es[0].modo, "adulto");  // the record's mode, not the annotation's
    EXPECT_EQ(es[1].descricao, "Dente 11 – Restauração");
    EXPECT_EQ(es[1].modo, "infantil");
    EXPECT_EQ(es[2].dente, "21");
    EXPECT_EQ(es[2].data, QDateTime(QDate(2025, 3, 14), QTime(9, 30)));
}

TEST_F(Coleta, DescriptionRulesAndDefaults) {
    const QString r = registro("odontograma_20250314_093000.json",
                               R"({"marcacoes": [{"dente": "11", "texto": "Restauração"}, {"texto": "Só texto"},
                                   {"dente": "", "texto": "  "}, {"dente": "12"}, {"dente": null, "texto": null}, {}]})");
    const auto es = ficha_pdf::entradas_dos_registros({r});
    // Of six annotations three remain: those with blank, null or missing tooth and text are
    // dropped, while either one alone is enough to keep a row.
    ASSERT_EQ(es.size(), 3u);
    EXPECT_EQ(es[0].descricao, "Dente 11 – Restauração");
    EXPECT_EQ(es[1].descricao, "Só texto");
    EXPECT_EQ(es[1].dente, "");
    EXPECT_EQ(es[2].descricao, "Dente 12 – ");
    for (const auto& e : es) EXPECT_EQ(e.modo, "adulto");  // no modo in the record
}

TEST_F(Coleta, FaultsSkipTheRestOfTheirRecordOnly) {
    const QString quebrado = registro("odontograma_20250101_080000.json", "{quebrado");
    // The bare 5 ends the reading of this record: "antes", already gathered, is kept and "depois"
    // is lost.
    const QString meio = registro("odontograma_20250102_080000.json",
                                  R"({"marcacoes": [{"dente": "11", "texto": "antes"}, 5, {"dente": "12", "texto": "depois"}]})");
    // Month 13, day 99 and hour 25 match the name's digit pattern but form no date, so the record
    // is logged and gives no rows instead of falling back to the file's time.
    const QString data_ruim = registro("odontograma_20251399_250000.json", R"({"marcacoes": [{"dente": "13", "texto": "x"}]})");
    const QString lista_ruim = registro("odontograma_20250103_080000.json", R"({"marcacoes": {"dente": "14"}})");
    const QString sem_data = registro("outro.json", R"({"marcacoes": [{"dente": "15", "texto": "sem data"}]})");
    const QString sumiu = dir.filePath("odontograma_20250104_080000.json");
    testing::internal::CaptureStdout();
    const auto es = ficha_pdf::entradas_dos_registros({quebrado, meio, data_ruim, lista_ruim, sem_data, sumiu});
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_EQ(es.size(), 2u);
    EXPECT_EQ(es[0].descricao, "Dente 11 – antes");
    // A name without a date falls back to the file's modification time, which is the present, so
    // this entry sorts after the one from January 2025.
    EXPECT_EQ(es[1].descricao, "Dente 15 – sem data");
    EXPECT_LE(qAbs(es[1].data.secsTo(QDateTime::currentDateTime())), 60);  // modification time
    for (const QString& p : {quebrado, meio, data_ruim, lista_ruim, sumiu})
        EXPECT_TRUE(log.contains(QStringLiteral("[FICHA] erro lendo %1: ").arg(p))) << log.toStdString();
    EXPECT_FALSE(log.contains(sem_data));
}

TEST(Orcamento, AgreedValue) {
    using core::Json;
    EXPECT_FALSE(ficha_pdf::valor_do_orcamento(Json::object()));
    EXPECT_FALSE(ficha_pdf::valor_do_orcamento(Json{{"orcamento", Json::object()}}));
    // Zero must come back as a value, distinct from the empty result for a missing budget, because
    // the PDF prints a box for it.
    EXPECT_EQ(ficha_pdf::valor_do_orcamento(Json{{"orcamento", {{"valor_final", 0}}}}), 0.0);
    EXPECT_EQ(ficha_pdf::valor_do_orcamento(Json{{"orcamento", {{"valor_final", 1234.5}, {"salvo_em", "x"}}}}), 1234.5);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ficha_pdf::valor_do_orcamento(Json{{"orcamento", "1500"}}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[FICHA] erro lendo orçamento: "), std::string::npos);
    // The two wrong types are treated differently: a budget that is not an object is logged and
    // gives no value, but a final value that is text raises an error to the caller.
    EXPECT_THROW(ficha_pdf::valor_do_orcamento(Json{{"orcamento", {{"valor_final", "1500"}}}}), std::runtime_error);
}

TEST(DadosClinica, BrokenSettingsAreLoggedAndTheLogoFollowsTheFile) {
    apoio::BaseTemporaria base(false);
    // Valid JSON of the wrong kind, a list instead of an object: it is logged and the fields stay
    // at their defaults.
    base.escrever("dados_local/config/clinica.json", "[1]");
    testing::internal::CaptureStdout();
    auto d = ficha_pdf::dados_da_clinica(base.caminho());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[FICHA] erro lendo clinica.json: "), std::string::npos);
    EXPECT_EQ(d.nome_clinica, "");
    EXPECT_FALSE(d.logo_path);
    // The "logo_path" in the settings must have no effect; the logo comes from the file in the
    // config/logo folder.
    base.escrever("dados_local/config/clinica.json", R"({"nome_clinica": "Sorriso", "logo_path": "/x.png"})");
    // A logo that does not decode is not handed to the documents, and is said to be so.
    base.escrever("dados_local/config/logo/logo.png", "png");
    testing::internal::CaptureStdout();
    d = ficha_pdf::dados_da_clinica(base.caminho());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[PDF] logo ilegível, documentos sem ele: "), std::string::npos);
    EXPECT_EQ(d.nome_clinica, "Sorriso");
    EXPECT_FALSE(d.logo_path);
    EXPECT_TRUE(d.logo_ilegivel);
    // A real image now replaces the unreadable one under the same name, and the next call must
    // pick it up and clear the unreadable mark.
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(base.em("dados_local/config/logo/logo.png")));
    d = ficha_pdf::dados_da_clinica(base.caminho());
    ASSERT_TRUE(d.logo_path);
    EXPECT_FALSE(d.logo_ilegivel);
    EXPECT_TRUE(d.logo_path->endsWith("dados_local/config/logo/logo.png"));
}

}  // namespace
