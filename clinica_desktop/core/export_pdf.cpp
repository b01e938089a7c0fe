/*
 * Builds a one-page-or-longer A4 report from a patient name, a chart picture and a JSON list of
 * annotations, and saves it under a name stamped with the moment of export. The drawing helpers
 * work from the top down: each returns the distance from the page top, in points, where the next
 * block may begin, and the table then takes over through the flow object's own position. Logo and
 * picture are optional and leave no hole when absent, whereas a malformed annotation aborts the
 * export. Saving is the last step, so an exception raised while drawing leaves no new PDF behind.
 */
#include "clinica_desktop/core/export_pdf.h"

#include "clinica_desktop/core/pdf_base.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

namespace export_pdf {

namespace {

// Page geometry, in millimetres from the top-left corner.
constexpr double kMargem = 16.0;
constexpr double kUtil = 178.0;  // 210 - 2 x 16
constexpr double kLogoLargura = 30.0;
constexpr double kLogoAltura = 18.0;
constexpr double kAlturaMaxImagem = 95.0;

const pdf::Cor kAzulTitulo{0.12, 0.35, 1.0};

// Draws the header; returns the distance from the top (points) down to which it reaches.
double _draw_header(pdf::Documento& doc, HPDF_Page pg, const QDateTime& agora, const QString& paciente,
                    const QString& logo_path) {
    using pdf::Fluxo;
    const double topo = pdf::mm(kMargem);
    const double esquerda = pdf::mm(kMargem);
    pdf::texto(pg, doc.helvetica(), 9, esquerda, Fluxo::yb(topo),
               pdf::cp1252(QStringLiteral("Data: ") + _format_datetime(agora)));

    // Stays 0 unless the logo has been drawn and checked, so a failed logo reserves no room in the
    // header.
    double altura_logo = 0;
    if (!logo_path.isEmpty() && QFileInfo::exists(logo_path)) {
        const QImage logo = pdf::carregar_imagem(logo_path);
        if (!logo.isNull()) {
            // The smaller ratio keeps the proportions and fits both limits: a 600 x 200 pixel logo
            // is bound by its width and comes out 30 x 10 mm. A small logo is enlarged by the same
            // rule.
            const double escala = std::min(pdf::mm(kLogoLargura) / logo.width(), pdf::mm(kLogoAltura) / logo.height());
            const double w = logo.width() * escala;
            const double h = logo.height() * escala;
            try {
                HPDF_Image im = doc.imagem(logo, w, h);
                const double x = pdf::mm(kMargem + kUtil) - w;
                // PDF places an image by its lower-left corner and counts y upwards, hence the
                // conversion of the image's bottom edge, `topo + h`.
                HPDF_Page_DrawImage(pg, im, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(Fluxo::yb(topo + h)),
                                    static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
                doc.verificar("logo");
                altura_logo = h;
            } catch (const pdf::ErroPdf&) {
                // An unusable logo is left out; the header goes on without it.
            }
        }
    }

    // The band is at least 6 mm, enough for the date line, plus a 4 mm gap. Without a logo the
    // title's baseline falls at 16 + 10 = 26 mm; with one 18 mm high, at 38 mm.
    const double faixa = std::max(pdf::mm(6), altura_logo) + pdf::mm(4);
    const double y_titulo = topo + faixa;
    pdf::texto(pg, doc.helvetica_bold(), 18, esquerda, Fluxo::yb(y_titulo), QByteArray("ODONTOGRAMA"), kAzulTitulo);
    const double y_paciente = y_titulo + pdf::mm(7);
    pdf::texto(pg, doc.helvetica(), 10.5, esquerda, Fluxo::yb(y_paciente),
               pdf::cp1252(QStringLiteral("Paciente: ") + paciente));
    // Outside the try above, so an error in the header's text ends the export, unlike one in the
    // logo.
    doc.verificar("cabeçalho");
    return y_paciente + pdf::mm(4);
}

// Draws the chart picture from `y_topo`; returns where the table starts.
double _draw_odontogram_image(pdf::Documento& doc, HPDF_Page pg, const QString& png, double y_topo) {
    const QImage img = png.isEmpty() ? QImage() : pdf::carregar_imagem(png);
    // Returning the starting position unchanged lets the table move up into the picture's place.
    if (img.isNull()) return y_topo;
    // On A4 the first limit is about 114 mm, so the 95 mm constant is the one that binds. A 1200 x
    // 800 picture becomes 142.5 x 95 mm, centred in the 178 mm width.
    const double limite_h = std::min(pdf::kA4Altura / 2.6, pdf::mm(kAlturaMaxImagem));
    const double escala = std::min(pdf::mm(kUtil) / img.width(), limite_h / img.height());
    const double w = img.width() * escala;
    const double h = img.height() * escala;
    try {
        HPDF_Image im = doc.imagem(img, w, h);
        const double x = pdf::mm(kMargem) + (pdf::mm(kUtil) - w) / 2.0;
        HPDF_Page_DrawImage(pg, im, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(pdf::Fluxo::yb(y_topo + h)),
                            static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
        doc.verificar("imagem do odontograma");
    } catch (const pdf::ErroPdf&) {
        return y_topo;  // an unusable picture is left out
    }
    return y_topo + h + pdf::mm(6);
}

// A missing key and a null both give an empty cell; a value of another type throws from
// `_safe_str`.
QString campo(const core::Json& m, const char* chave) {
    auto it = m.find(chave);
    return it == m.end() ? QString() : _safe_str(*it);
}

// Every row is converted before the table is drawn, so one bad annotation stops the export instead
// of being skipped. An empty or null list still reaches the table call, with no rows.
void _draw_table_marcacoes(pdf::Fluxo& fluxo, const core::Json& marcacoes) {
    std::vector<QStringList> linhas;
    if (!marcacoes.is_null()) {
        if (!marcacoes.is_array()) throw std::runtime_error("marcacoes não é uma lista");
        for (const core::Json& m : marcacoes) {
            if (!m.is_object()) throw std::runtime_error("marcação que não é um objeto");
            linhas.push_back({campo(m, "dente"), capitalizar(campo(m, "modo")), campo(m, "texto"),
                              formatar_ts(campo(m, "ts"))});
        }
    }
    pdf::EstiloTabela e;
    e.tam_cabecalho = 9;
    e.tam_corpo = 9;
    e.entrelinha = 11;
    e.pad_h = 4;
    e.pad_v = 3;
    e.cabecalho_centrado = true;
    e.zebrado = true;
    e.centro_vertical = true;
    // The description takes what the fixed columns leave: 68 is 16 + 18 + 34, giving 110 mm.
    // Change that number together with any of the other widths.
    const std::vector<double> larguras = {pdf::mm(16), pdf::mm(18), pdf::mm(kUtil - 68), pdf::mm(34)};
    pdf::desenhar_tabela(fluxo, pdf::mm(kMargem), larguras,
                         {QStringLiteral("Dente"), QStringLiteral("Modo"), QStringLiteral("Descrição"),
                          QStringLiteral("Data/Hora")},
                         linhas, e);
}

}  // namespace

double _mm(double v) { return pdf::mm(v); }

QString _safe_str(const core::Json& valor) {
    if (valor.is_null()) return {};
    // Numbers are not converted: a tooth stored as 11 rather than "11" raises here.
    if (!valor.is_string()) throw std::runtime_error("valor que não é texto: " + valor.dump());
    return core::qs(valor.get<std::string>()).trimmed();
}

QString _format_datetime(const QDateTime& dt) { return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

QString formatar_ts(const QString& ts) {
    const QString t = ts.trimmed();
    if (t.isEmpty()) return {};
    // ISO 8601 calendar date, optionally with a time (T or space), fractions and a zone.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,]\d+)?)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    // Compact form, such as "20240315T1425"; it accepts no fraction or zone. Its groups are
    // numbered like those of the first pattern, so the code below reads either match.
    static const QRegularExpression re_compacta(
        QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})?(\d{2})?)?$)"));
    QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch()) m = re_compacta.match(t);
    // Hands back the argument itself, not the trimmed copy used for matching.
    if (!m.hasMatch()) return ts;
    // The zone is matched but not captured, so the clock time is printed as written:
    // "2024-03-15T14:25:00Z" gives "15/03/2024 14:25" with no shift to local time.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hh = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int mi = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int ss = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QTime tm(hh, mi, ss);
    // The patterns check only digits, so "2024-02-30" gets this far and is returned as stored.
    if (!d.isValid() || !tm.isValid()) return ts;
    return _format_datetime(QDateTime(d, tm));
}

QString capitalizar(const QString& s) {
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

QString exportar_ficha_pdf(const QString& paciente, const QString& png_snapshot_path, const core::Json& marcacoes,
                           const QString& base_dir, const QString& logo_path) {
    // The clock is read once, so the file name and the printed date describe the same moment.
    return exportar_ficha_pdf_em(QDateTime::currentDateTime(), paciente, png_snapshot_path, marcacoes, base_dir,
                                 logo_path);
}

QString exportar_ficha_pdf_em(const QDateTime& agora, const QString& paciente, const QString& png_snapshot_path,
                              const core::Json& marcacoes, const QString& base_dir, const QString& logo_path) {
    // The chart's folder exists already; a link on the way to it is refused, not followed.
    core::recusar_atalho(base_dir, QStringLiteral("criar a pasta"));
    if (!QDir().mkpath(base_dir) || !QFileInfo(base_dir).isDir())
        throw core::ErroArquivo(QStringLiteral("não foi possível criar a pasta %1").arg(base_dir).toStdString());
    // The name is only as fine as a second: two exports to one folder within the same second get
    // the same path.
    const QString caminho = QDir(base_dir).filePath(
        QStringLiteral("ficha_odontograma_%1.pdf").arg(agora.toString(QStringLiteral("yyyyMMdd_HHmmss"))));

    pdf::Documento doc;
    // Continuation pages of a long table start at the top margin and stop at a bottom
    // margin of the same size.
    pdf::Fluxo fluxo(doc, pdf::mm(kMargem), pdf::mm(kMargem));
    const double fim_cabecalho = _draw_header(doc, fluxo.pagina(), agora, paciente.trimmed(), logo_path);
    // The table begins wherever the picture ended. With no logo the header ends at 37 mm, so a
    // full-height picture runs from 43 to 138 mm and the table starts at 144 mm; with no picture
    // it starts at 43 mm.
    fluxo.y = _draw_odontogram_image(doc, fluxo.pagina(), png_snapshot_path, fim_cabecalho + pdf::mm(6));
    _draw_table_marcacoes(fluxo, marcacoes);
    doc.gravar(caminho);
    return caminho;
}

}  // namespace export_pdf
