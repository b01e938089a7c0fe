/*
 * Runs the poppler command-line tools on a PDF and turns their text output into words, fonts,
 * images, a page count or a rendered page. Each reader starts a fresh process through one helper
 * and keeps nothing between calls except compiled patterns. A tool that cannot start yields empty
 * output, which the readers turn into an empty list, -1 or a null image. The remaining functions
 * search words already read or measure coloured areas in a rendered page.
 */
#include "leitor_pdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

namespace leitor_pdf {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so 72 pt become 25.4 mm.
constexpr double kPtMm = 25.4 / 72.0;

QByteArray rodar(const QString& prog, const QStringList& args) {
    QProcess p;
    p.start(prog, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// The ampersand must come last: "&amp;lt;" stands for the literal text "&lt;", and decoding
// "&amp;" first would turn it into "<".
QString entidades(QString s) {
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

}  // namespace

std::vector<Palavra> palavras(const QString& pdf) {
    const QString xml = QString::fromUtf8(rodar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    std::vector<Palavra> r;
    static const QRegularExpression re_pag(QStringLiteral("<page "));
    static const QRegularExpression re_pal(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>)re"));
    int num_pagina = 0;
    // The piece before the first page tag is the document head. It does not start with "width", so
    // it is skipped and does not count as a page.
    const QStringList partes = xml.split(re_pag);
    for (const QString& parte : partes) {
        if (!parte.startsWith(QStringLiteral("width"))) continue;
        ++num_pagina;
        auto it = re_pal.globalMatch(parte);
        while (it.hasNext()) {
            const auto m = it.next();
            Palavra p;
            p.texto = entidades(m.captured(5));
            p.pagina = num_pagina;
            p.x0 = m.captured(1).toDouble() * kPtMm;
            p.y0 = m.captured(2).toDouble() * kPtMm;
            p.x1 = m.captured(3).toDouble() * kPtMm;
            p.y1 = m.captured(4).toDouble() * kPtMm;
            r.push_back(p);
        }
    }
    return r;
}

QString texto(const QString& pdf) {
    return QString::fromUtf8(rodar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

int paginas(const QString& pdf) {
    const QString info = QString::fromUtf8(rodar(QStringLiteral("pdfinfo"), {pdf}));
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList fontes(const QString& pdf) {
    const QStringList linhas = QString::fromUtf8(rodar(QStringLiteral("pdffonts"), {pdf})).split(QLatin1Char('\n'));
    QStringList r;
    // The first two lines are the column titles and a row of dashes.
    for (int i = 2; i < linhas.size(); ++i) {
        const QString nome = linhas[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!nome.isEmpty()) r << nome;
    }
    return r;
}

QStringList imagens(const QString& pdf) {
    QStringList linhas = QString::fromUtf8(rodar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})).split(QLatin1Char('\n'));
    QStringList r;
    for (int i = 2; i < linhas.size(); ++i)
        if (!linhas[i].trimmed().isEmpty()) r << linhas[i].simplified();
    return r;
}

QStringList negritos(const QString& pdf) {
    const QString xml = QString::fromUtf8(
        rodar(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-i"), pdf}));
    static const QRegularExpression re(QStringLiteral("<b>(.*?)</b>"));
    QStringList r;
    // One bold run can hold several words, so each run is split at its spaces.
    auto it = re.globalMatch(xml);
    while (it.hasNext()) r << entidades(it.next().captured(1)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return r;
}

QImage pagina(const QString& pdf, int numero, double dpmm) {
    QTemporaryDir dir;
    const QString prefixo = dir.filePath(QStringLiteral("p"));
    // pdftoppm wants dots per inch: 4 pixels per mm are 101.6. With -singlefile the output is
    // named exactly prefix plus ".png", without a page number. The image is loaded before the
    // temporary folder goes away.
    rodar(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(dpmm * 25.4), QStringLiteral("-f"), QString::number(numero),
           QStringLiteral("-l"), QString::number(numero), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
           prefixo});
    return QImage(prefixo + QStringLiteral(".png"));
}

// The result points into `ps`, so the vector must outlive it and stay unchanged.
const Palavra* achar(const std::vector<Palavra>& ps, const QString& t, int pagina) {
    for (const Palavra& p : ps)
        if (p.texto == t && (pagina == 0 || p.pagina == pagina)) return &p;
    return nullptr;
}

std::vector<Palavra> todas(const std::vector<Palavra>& ps, const QString& t) {
    std::vector<Palavra> r;
    for (const Palavra& p : ps)
        if (p.texto == t) r.push_back(p);
    return r;
}

// The bottom of the box is y1, so the baseline lies above it: at 18 pt by 0.212 * 18 = 3.816 pt,
// about 1.35 mm.
double linha_base(const Palavra& p, double tamanho) {
    // poppler's box for the standard Helvetica reaches 0.212 em below the baseline.
    return p.y1 - 0.212 * tamanho * kPtMm;
}

Caixa caixa_da_cor(const QImage& img, QRgb cor, double dpmm, int tol) {
    Caixa c;
    // The limits start inside out so that the first match sets all four; x1 still at -1 means no
    // pixel matched.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(cor)) <= tol && std::abs(qGreen(p) - qGreen(cor)) <= tol &&
                std::abs(qBlue(p) - qBlue(cor)) <= tol) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return c;
    c.vazia = false;
    c.x0 = x0 / dpmm;
    c.y0 = y0 / dpmm;
    // The far edge of the last pixel counts: columns 64 to 775 at 4 pixels per mm span 16 to 194
    // mm.
    c.x1 = (x1 + 1) / dpmm;
    c.y1 = (y1 + 1) / dpmm;
    return c;
}

}  // namespace leitor_pdf
