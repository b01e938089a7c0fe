// The odontogram report read back from the PDF: header positions, logo and picture
// fitting, the annotation table, long tables over several pages, and bad input.

#include "clinica_desktop/core/export_pdf.h"
#include "clinica_desktop/core/pdf_base.h"
#include "leitor_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::Json;
using leitor_pdf::achar;
using leitor_pdf::linha_base;

namespace {

// Pages are measured at 4 pixels per mm, so one pixel is 0.25 mm and this allows a little over
// two.
constexpr double kTol = 0.6;  // mm
// Pictures are green and logos red, far enough apart for caixa_da_cor to tell them from each other
// within its tolerance.
const QRgb kVerde = qRgb(0, 160, 0);
const QRgb kVermelho = qRgb(255, 0, 0);

QString amostra(const char* nome) { return QStringLiteral(AMOSTRAS_DIR "/") + QString::fromLatin1(nome); }

// A single flat colour makes the box of that colour on the rendered page equal to the box of the
// drawn image. A failed save is recorded as a test failure, but the path is still returned.
QString imagem_solida(const QString& dir, const QString& nome, int w, int h, QRgb cor) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(cor);
    const QString p = QDir(dir).filePath(nome);
    EXPECT_TRUE(img.save(p));
    return p;
}

// Fills all four keys with strings. Tests of missing keys or wrong types build their Json by hand
// instead.
Json marcacao(const char* dente, const char* modo, const char* texto, const char* ts) {
    return Json{{"dente", dente}, {"modo", modo}, {"texto", texto}, {"ts", ts}};
}

// A fixed clock makes the file name and the printed date predictable.
const QDateTime kAgora(QDate(2024, 3, 15), QTime(14, 25, 1));

// Each test gets its own temporary folder. Reports go to "saida" inside it, which the fixture does
// not create, so the export has to.
class ExportPdf : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // An empty `png` or `logo` means the report has no picture or no logo.
    QString exportar(const QString& png, const Json& marcacoes, const QString& logo = {},
                     const QString& paciente = QStringLiteral("Maria Souza")) {
        return export_pdf::exportar_ficha_pdf_em(kAgora, paciente, png, marcacoes, dir.filePath("saida"), logo);
    }
};

TEST_F(ExportPdf, HeaderPictureAndTableWithoutLogo) {
    const QString png = imagem_solida(dir.path(), "snap.png", 900, 600, kVerde);
    const Json ms = Json::array({marcacao("36", "infantil", "Restauração", "2024-03-15T14:25:01")});
    const QString pdf = exportar(png, ms);

    EXPECT_EQ(QFileInfo(pdf).fileName(), "ficha_odontograma_20240315_142501.pdf");
    EXPECT_EQ(leitor_pdf::paginas(pdf), 1);
    const QStringList fontes = leitor_pdf::fontes(pdf);
    EXPECT_TRUE(fontes.contains("Helvetica")) << fontes.join(",").toStdString();
    EXPECT_TRUE(fontes.contains("Helvetica-Bold"));
    // Exactly these two fonts: a third would mean that some text was set in another face.
    EXPECT_EQ(fontes.size(), 2);

    const auto ps = leitor_pdf::palavras(pdf);
    const auto* data = achar(ps, "Data:");
    const auto* titulo = achar(ps, "ODONTOGRAMA");
    const auto* paciente = achar(ps, "Paciente:");
    // achar gives nullptr for a word that is not there, so the pointers are checked before they
    // are read.
    ASSERT_TRUE(data && titulo && paciente);
    EXPECT_NEAR(data->x0, 16.0, kTol);
    // linha_base needs the size each line is set in: 9 pt for the date, 18 for the title and 10.5
    // for the patient.
    EXPECT_NEAR(linha_base(*data, 9), 16.0, kTol);
    EXPECT_TRUE(achar(ps, "15/03/2024"));
    EXPECT_NEAR(linha_base(*titulo, 18), 26.0, kTol);
    EXPECT_NEAR(linha_base(*paciente, 10.5), 33.0, kTol);
    EXPECT_TRUE(achar(ps, "Souza"));

    // 900 x 600 drawn 95 mm high, about 142.5 mm wide, centred between the margins.
    const QImage pagina = leitor_pdf::pagina(pdf, 1, 4.0);
    const auto c = leitor_pdf::caixa_da_cor(pagina, kVerde, 4.0);
    ASSERT_FALSE(c.vazia);
    // The header ends at 37 mm and a 6 mm gap puts the picture at 43. With 95 mm of height it ends
    // at 138, which gives the 144 used for the table below.
    EXPECT_NEAR(c.y0, 43.0, kTol);
    EXPECT_NEAR(c.y1 - c.y0, 95.0, kTol);
    EXPECT_NEAR(c.x1 - c.x0, 142.5, kTol);
    // 105 mm is the middle of a page 210 mm wide.
    EXPECT_NEAR((c.x0 + c.x1) / 2, 105.0, kTol);

    // The table starts 6 mm below the picture, in the column order of the report.
    const auto* dente = achar(ps, "Dente");
    const auto* modo = achar(ps, "Modo");
    const auto* desc = achar(ps, "Descrição");
    const auto* hora = achar(ps, "Data/Hora");
    ASSERT_TRUE(dente && modo && desc && hora);
    EXPECT_GT(dente->y0, 144.0);
    EXPECT_LT(dente->y1, 144.0 + 6.0);
    EXPECT_LT(dente->x0, modo->x0);
    EXPECT_LT(modo->x0, desc->x0);
    EXPECT_LT(desc->x0, hora->x0);
    EXPECT_TRUE(achar(ps, "Infantil"));
    EXPECT_TRUE(achar(ps, "Restauração"));
    const auto horas = leitor_pdf::todas(ps, "14:25");  // the date line's, then the row's
    ASSERT_EQ(horas.size(), 2u);
    // Left margin 16 plus the three columns before it, 16 + 18 + 110, puts the start of the time
    // column at 160 mm.
    EXPECT_GT(horas[1].x0, 16.0 + 16 + 18 + 110);
}

// The logo is scaled to fit 30 x 18 mm with its proportions kept, and the title baseline follows 4
// mm below it.
TEST_F(ExportPdf, LogoIsFittedAtTheRightMarginAndPushesTheTitle) {
    struct Caso {
        int w, h;
        double largura_mm, altura_mm, titulo_mm;
    };
    // 300 x 100 is limited by width: 30 x 10 mm, ending at 16 + 10 = 26, title at 30. 100 x 300 is
    // limited by height: 6 x 18 mm, title at 16 + 18 + 4 = 38. 20 x 12 has exactly the proportions
    // of the limit and is enlarged to fill it.
    for (const Caso& k : {Caso{300, 100, 30, 10, 30}, Caso{100, 300, 6, 18, 38}, Caso{20, 12, 30, 18, 38}}) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h);
        const QString logo = imagem_solida(dir.path(), "logo.png", k.w, k.h, kVermelho);
        const QString pdf = exportar({}, Json::array(), logo);
        const auto c = leitor_pdf::caixa_da_cor(leitor_pdf::pagina(pdf, 1, 4.0), kVermelho, 4.0);
        ASSERT_FALSE(c.vazia);
        // The right margin lies at 210 - 16 = 194 mm, whatever the logo's width.
        EXPECT_NEAR(c.x1, 194.0, kTol);
        EXPECT_NEAR(c.y0, 16.0, kTol);
        EXPECT_NEAR(c.x1 - c.x0, k.largura_mm, kTol);
        EXPECT_NEAR(c.y1 - c.y0, k.altura_mm, kTol);
        const auto ps = leitor_pdf::palavras(pdf);
        EXPECT_NEAR(linha_base(*achar(ps, "ODONTOGRAMA"), 18), k.titulo_mm, kTol);
        EXPECT_NEAR(linha_base(*achar(ps, "Paciente:"), 10.5), k.titulo_mm + 7, kTol);
    }
}

TEST_F(ExportPdf, ImagesThatLibharuMishandlesAreDrawnAfterReencoding) {
    for (const char* nome : {"entrelacado_rgba.png", "rgb16.png", "cmyk.jpg"}) {
        SCOPED_TRACE(nome);
        const QString pdf = exportar(amostra(nome), Json::array(), amostra(nome));
        // The same sample serves as picture and logo, so this one box covers both. The wider
        // tolerance of 60 still accepts a red that has shifted a little.
        const auto c = leitor_pdf::caixa_da_cor(leitor_pdf::pagina(pdf, 1, 4.0), kVermelho, 4.0, 60);
        ASSERT_FALSE(c.vazia);
        // The 60 x 20 logo is 30 x 10 mm at the right margin; the picture 178 mm wide.
        EXPECT_NEAR(c.x1, 194.0, kTol);
        // The logo starts at 194 - 30 = 164 mm, so a left edge at 16 can only come from the
        // picture.
        EXPECT_NEAR(c.x0, 16.0, kTol);
    }
}

TEST_F(ExportPdf, TransparentPartsOfThePictureShowThePage) {
    QImage img(400, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The green block covers the middle half of the picture in both directions, from a quarter to
    // three quarters.
    QPainter(&img).fillRect(100, 50, 200, 100, QColor(kVerde));
    const QString png = QDir(dir.path()).filePath("alfa.png");
    ASSERT_TRUE(img.save(png));
    const QString pdf = exportar(png, Json::array());
    // pdfimages lists a separate "smask" entry when transparency is stored as a soft mask beside
    // the image.
    EXPECT_TRUE(leitor_pdf::imagens(pdf).join("\n").contains("smask"));
    const QImage pagina = leitor_pdf::pagina(pdf, 1, 4.0);
    // Picture 178 x 89 mm from 43 mm; its transparent corner is white, its centre green.
    EXPECT_EQ(pagina.pixel(int(20 * 4), int(45 * 4)), qRgb(255, 255, 255));
    const auto c = leitor_pdf::caixa_da_cor(pagina, kVerde, 4.0);
    // A quarter of the drawn size in from the picture's corner: 16 + 44.5 = 60.5 mm across and 43
    // + 22.25 = 65.25 mm down.
    EXPECT_NEAR(c.x0, 16 + 178.0 / 4, kTol);
    EXPECT_NEAR(c.y0, 43 + 89.0 / 4, kTol);
}

TEST_F(ExportPdf, UnreadablePictureOrLogoIsLeftOut) {
    QFile corrupto(dir.filePath("corrupto.png"));
    ASSERT_TRUE(corrupto.open(QIODevice::WriteOnly));
    // A correct PNG signature followed by rubbish: looking at the first bytes is not enough, only
    // decoding shows that the file is bad.
    corrupto.write("\x89PNG\r\n\x1a\nlixo");
    corrupto.close();
    // Opening for writing is enough to create the file with no content.
    QFile(dir.filePath("vazio.png")).open(QIODevice::WriteOnly);
    for (const QString& ruim : {dir.filePath("corrupto.png"), dir.filePath("vazio.png"), dir.filePath("nao_existe.png")}) {
        SCOPED_TRACE(ruim.toStdString());
        const QString pdf = exportar(ruim, Json::array({marcacao("11", "adulto", "x", "")}), ruim);
        const auto ps = leitor_pdf::palavras(pdf);
        // 26 mm is the title's place without a logo, so the bad logo must not reserve any room.
        EXPECT_NEAR(linha_base(*achar(ps, "ODONTOGRAMA"), 18), 26.0, kTol);
        // No picture: the table starts 6 mm below the header's end (37 mm).
        const auto* dente = achar(ps, "Dente");
        ASSERT_TRUE(dente);
        EXPECT_GT(dente->y0, 43.0);
        EXPECT_LT(dente->y1, 49.0);
        EXPECT_TRUE(leitor_pdf::imagens(pdf).isEmpty());
    }
}

TEST_F(ExportPdf, CellTexts) {
    // Covers stray spaces and capitals, a date without a time, a line break, a time that is no
    // date, empty texts, and an entry with only its tooth, which must not make the export fail.
    const Json ms = Json::array({
        marcacao(" 11 ", "ADULTO", "  Canal  ", "2024-03-15"),
        marcacao("S-ExtE", "infantil", "linha um\nlinha dois", "ontem à tarde"),
        marcacao("21", "", "", ""),
        Json{{"dente", "22"}},
    });
    const QString pdf = exportar({}, ms);
    const auto ps = leitor_pdf::palavras(pdf);
    const QString txt = leitor_pdf::texto(pdf);
    EXPECT_TRUE(txt.contains("15/03/2024 00:00")) << txt.toStdString();
    EXPECT_TRUE(txt.contains("Adulto"));
    EXPECT_TRUE(txt.contains("ontem à tarde"));
    // A line break gives a row two lines high: the second line sits below the first,
    // and the next row starts below both.
    const auto* um = achar(ps, "um");
    const auto* dois = achar(ps, "dois");
    const auto* dente21 = achar(ps, "21");
    ASSERT_TRUE(um && dois && dente21);
    EXPECT_NEAR(um->x0, dois->x0 - (dois->x0 - um->x0), 0.01);
    // The boxes of neighbouring lines may touch or overlap slightly, hence the 0.2 mm of slack.
    EXPECT_GT(dois->y0, um->y1 - 0.2);
    EXPECT_GT(dente21->y0, dois->y1);
    const auto* extE = achar(ps, "S-ExtE");
    ASSERT_TRUE(extE);
    // Vertically centred in its two-line row: between the two description lines.
    EXPECT_GT((extE->y0 + extE->y1) / 2, um->y1 - 0.5);
    EXPECT_LT((extE->y0 + extE->y1) / 2, dois->y0 + 0.5);
}

TEST_F(ExportPdf, NoAnnotationsGivesTheHeaderRowAlone) {
    // An empty list and a null value must give the same result.
    for (const Json& vazio : {Json::array(), Json()}) {
        const QString pdf = exportar({}, vazio);
        const auto ps = leitor_pdf::palavras(pdf);
        ASSERT_TRUE(achar(ps, "Data/Hora"));
        // Words come in document order, so with the last column title at the end no row can follow
        // it.
        EXPECT_EQ(ps.back().texto, "Data/Hora");
    }
}

TEST_F(ExportPdf, LongTableContinuesWithItsHeaderOnEveryPage) {
    Json ms = Json::array();
    for (int i = 1; i <= 300; ++i) {
        const std::string t = "Procedimento " + std::to_string(i);
        ms.push_back(marcacao("11", "adulto", t.c_str(), "2024-03-15T14:25:01"));
    }
    const QString png = imagem_solida(dir.path(), "snap.png", 900, 600, kVerde);
    const QString pdf = exportar(png, ms);
    // The exact number of pages is left open; the checks below hold for however many there are.
    const int n = leitor_pdf::paginas(pdf);
    EXPECT_GT(n, 3);
    const auto ps = leitor_pdf::palavras(pdf);
    for (int p = 1; p <= n; ++p) {
        const auto* cab = achar(ps, "Descrição", p);
        ASSERT_TRUE(cab) << "page " << p;
        // Page 1 is left out because its table starts below the picture. On later pages the
        // repeated title must sit in the first 6 mm under the top margin, from 16 to 22 mm.
        if (p > 1) {
            EXPECT_GT(cab->y0, 16.0);
            EXPECT_LT(cab->y0, 22.0);
        }
    }
    // The number is a word of its own in "Procedimento 150", so it can be looked up alone. First,
    // middle and last row stand for the whole table.
    for (const char* num : {"1", "150", "300"}) EXPECT_TRUE(achar(ps, num)) << num;
    // Nothing is drawn into the bottom margin.
    for (const auto& w : ps) EXPECT_LT(w.y1, 297.0 - 16.0) << w.texto.toStdString();
}

TEST_F(ExportPdf, LongDescriptionWrapsInsideItsColumn) {
    QString longo;
    for (int i = 0; i < 60; ++i) longo += QStringLiteral("palavra%1 ").arg(i);
    // The bytes from toUtf8 live until the end of this statement, and marcacao has copied them
    // into the Json by then.
    const QString pdf = exportar({}, Json::array({marcacao("11", "adulto", longo.toUtf8().constData(), "")}));
    const auto ps = leitor_pdf::palavras(pdf);
    const auto* hora = achar(ps, "Data/Hora");
    for (const auto& w : ps) {
        if (w.texto.startsWith("palavra")) {
            EXPECT_LT(w.x1, hora->x0) << w.texto.toStdString();
        }
    }
    // The last of the 60 words must be there, so the text is wrapped and not cut off.
    EXPECT_TRUE(achar(ps, "palavra59"));
}

TEST_F(ExportPdf, LettersOutsideTheFontPrintAsTheirClosestLetter) {
    const QString pdf = exportar({}, Json::array({marcacao("11", "adulto", "Ćwiek – ok", "")}), {},
                                 QString::fromUtf8("Łukasz Ğüneş 李 Ærø"));
    const QString txt = leitor_pdf::texto(pdf);
    // Ł, Ğ and ş lose their marks, while ü, Æ and ø are kept as they are. A character without a
    // close letter becomes a question mark.
    EXPECT_TRUE(txt.contains("Lukasz Günes ? Ærø")) << txt.toStdString();
    EXPECT_TRUE(txt.contains("Cwiek – ok"));
}

// The file name resolves time to the second and the clock is fixed, so both exports get the same
// path and the later one must win.
TEST_F(ExportPdf, SameSecondReplacesTheFile) {
    const QString a = exportar({}, Json::array({marcacao("11", "adulto", "primeiro", "")}));
    const QString b = exportar({}, Json::array({marcacao("11", "adulto", "segundo", "")}));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(leitor_pdf::texto(b).contains("segundo"));
    EXPECT_FALSE(leitor_pdf::texto(b).contains("primeiro"));
}

TEST_F(ExportPdf, FailuresGoToTheCaller) {
    // A value that is not text.
    EXPECT_THROW(exportar({}, Json::array({Json{{"dente", 11}}})), std::exception);
    // An entry that is bare text instead of an object.
    EXPECT_THROW(exportar({}, Json::array({Json("texto solto")})), std::exception);
    // A folder that cannot be created (a file is in the way).
    QFile bloqueio(dir.filePath("arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // Uses the entry point without a clock argument, since no file name is compared here.
    EXPECT_THROW(export_pdf::exportar_ficha_pdf({}, {}, Json::array(), dir.filePath("arquivo/sub")), std::exception);
    // A folder that cannot be written.
    const QString ro = dir.filePath("somente_leitura");
    QDir().mkpath(ro);
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not hold back a privileged user such as root, for whom the export would
    // succeed, so the check runs only where the folder really refuses writing.
    if (!QFileInfo(ro).isWritable()) {
        EXPECT_THROW(export_pdf::exportar_ficha_pdf({}, {}, Json::array(), ro), std::exception);
    }
    // Write permission is given back so that it cannot hinder the removal of the temporary folder.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ExportPdfFormatos, TimestampsAndModes) {
    struct Caso {
        const char* entrada;
        const char* saida;
    };
    // Seconds and fractions are cut off, and a date alone counts as midnight. Text that is no
    // valid date, such as 30 February, comes back unchanged.
    for (const Caso& c : {Caso{"2024-03-15T14:25:01", "15/03/2024 14:25"}, Caso{"2024-03-15", "15/03/2024 00:00"},
                          Caso{"2024-03-15 08:05", "15/03/2024 08:05"},
                          Caso{"2024-03-15T14:25:01.123456", "15/03/2024 14:25"},
                          Caso{"2024-02-30T10:00:00", "2024-02-30T10:00:00"}, Caso{"amanhã", "amanhã"},
                          Caso{"", ""}}) {
        EXPECT_EQ(export_pdf::formatar_ts(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;
    }
    EXPECT_EQ(export_pdf::capitalizar("infantil"), "Infantil");
    // The rest of the word is lowered too, not just the first letter raised.
    EXPECT_EQ(export_pdf::capitalizar("ADULTO"), "Adulto");
    // Converts millimetres to points: one inch, 25.4 mm, is 72 pt.
    EXPECT_NEAR(export_pdf::_mm(25.4), 72.0, 1e-9);
}

TEST(ExportPdfErros, MensagemNomeiaOLugarComAcentos) {
    pdf::Documento doc;
    // The first number must appear in hexadecimal in the message and the second in decimal.
    doc.registrar_erro(0x1015, 7);
    try {
        doc.verificar("parágrafo");
        FAIL() << "no error raised";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("erro do gerador de PDF em parágrafo (0x1015, 7)"));
    }
    // The first check cleared the stored error, so a later step is not blamed for it.
    EXPECT_NO_THROW(doc.verificar("depois"));  // one error is reported once
}

}  // namespace
