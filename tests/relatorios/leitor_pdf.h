#pragma once

// Reads a PDF back for the report tests, through poppler-utils: words with their boxes
// (millimetres from the top-left corner of their page), fonts, page count, images, and a
// rendered page.

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace leitor_pdf {

struct Palavra {
    QString texto;
    int pagina = 0;  // 1-based
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // mm from the page's top-left corner
};

std::vector<Palavra> palavras(const QString& pdf);
// Plain text of the whole document (pdftotext -layout).
QString texto(const QString& pdf);
int paginas(const QString& pdf);
// Font names as pdffonts lists them.
QStringList fontes(const QString& pdf);
// Lines of `pdfimages -list` after its header: "page num type width height color ...".
QStringList imagens(const QString& pdf);
// Every word set in bold (pdftohtml marks them), in reading order.
QStringList negritos(const QString& pdf);
// One page rendered at `dpmm` pixels per millimetre.
QImage pagina(const QString& pdf, int numero, double dpmm = 4.0);

// The first word equal to `texto` (on `pagina`, or any page when 0); nullptr if none.
const Palavra* achar(const std::vector<Palavra>& ps, const QString& texto, int pagina = 0);
// Every word of the given page whose text is `texto`.
std::vector<Palavra> todas(const std::vector<Palavra>& ps, const QString& texto);

// Baseline of a word set in Helvetica at `tamanho` pt, in mm from the top, from its box.
double linha_base(const Palavra& p, double tamanho);

// Bounding box (mm) of the pixels of `img` close to `cor`; empty QRectF when none.
struct Caixa {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool vazia = true;
};
Caixa caixa_da_cor(const QImage& img, QRgb cor, double dpmm, int tolerancia = 40);

}  // namespace leitor_pdf
