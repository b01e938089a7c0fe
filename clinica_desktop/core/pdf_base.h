#pragma once

// Small toolkit over libharu shared by the two reports: millimetres, text in the standard
// Helvetica fonts (CP1252), line wrapping, images re-encoded through QImage, a page flow
// that opens new pages when the content reaches the bottom margin, and a table that
// continues on further pages with its header row repeated.
//
// libharu is never handed an image file: every picture is decoded by QImage and passed as
// raw 8-bit RGB plus an 8-bit alpha mask, so 16-bit, interlaced or palette PNGs and CMYK
// JPEGs all come out right. Errors reported by libharu are collected and raised as
// ErroPdf from our own code (never thrown through libharu's C frames).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <hpdf.h>
#include <stdexcept>
#include <vector>

namespace pdf {

class ErroPdf : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Millimetres to points (72 / 25.4 points per millimetre).
constexpr double mm(double v) { return v * 72.0 / 25.4; }

constexpr double kA4Largura = 595.2755905511812;  // 210 mm
constexpr double kA4Altura = 841.8897637795276;   // 297 mm

// Text as CP1252 bytes for the standard fonts. A character outside CP1252 becomes its base
// letter (accents dropped) or its plain form, else "?"; control characters are dropped
// (a tab becomes a space). Never fails.
QByteArray cp1252(const QString& texto);

// Decodes an image file from memory (whatever its extension says). Null on any failure.
QImage carregar_imagem(const QString& caminho);

struct Cor {
    double r = 0, g = 0, b = 0;
};

class Documento {
public:
    Documento();
    ~Documento();
    Documento(const Documento&) = delete;
    Documento& operator=(const Documento&) = delete;

    HPDF_Doc doc() const { return m_doc; }
    HPDF_Font helvetica() const { return m_regular; }
    HPDF_Font helvetica_bold() const { return m_negrito; }

    // A new A4 portrait page.
    HPDF_Page nova_pagina();

    // The image as a PDF image (RGB with an alpha mask when it has transparency). Pictures
    // far larger than the `largura_pt` x `altura_pt` they are drawn at are scaled down to
    // about 300 dpi first. Raises ErroPdf when libharu refuses it.
    HPDF_Image imagem(const QImage& img, double largura_pt, double altura_pt);

    // Raises ErroPdf when libharu reported an error since the last check.
    void verificar(const char* onde);

    // The finished document, written atomically to `caminho` (core::ErroArquivo on failure).
    void gravar(const QString& caminho);

    // Called by libharu's error handler.
    void registrar_erro(unsigned long erro, unsigned long detalhe);

private:
    HPDF_Doc m_doc = nullptr;
    HPDF_Font m_regular = nullptr;
    HPDF_Font m_negrito = nullptr;
    unsigned long m_erro = 0;
    unsigned long m_detalhe = 0;
};

// Width in points of CP1252 text in `fonte` at `tamanho`.
double largura(HPDF_Font fonte, double tamanho, const QByteArray& texto);
// Draws one line of text with its baseline at `y` (points from the bottom).
void texto(HPDF_Page pagina, HPDF_Font fonte, double tamanho, double x, double y, const QByteArray& bytes,
           Cor cor = {});
// Height of the capital letters of `fonte` at `tamanho`.
double altura_maiusculas(HPDF_Font fonte, double tamanho);

// Breaks `texto` into lines no wider than `largura_max`: every line break of the text
// starts a new line, words go to the next line when they do not fit, and a word longer
// than the whole width is cut. An empty text gives one empty line.
QStringList quebrar_linhas(const QString& texto, HPDF_Font fonte, double tamanho, double largura_max);

// A run of text in one weight, for paragraphs with inline bold.
struct Trecho {
    QString texto;
    bool negrito = false;
};
using LinhaRica = std::vector<Trecho>;
// Word-wraps runs of text (breaking only at ordinary spaces) to `largura_max`.
std::vector<LinhaRica> quebrar_rico(const std::vector<Trecho>& trechos, const Documento& doc, double tamanho,
                                    double largura_max);

// Where content goes on the current page: `y` is the distance from the page's top edge in
// points. `nova_pagina` opens the next page and puts `y` back at the top margin.
class Fluxo {
public:
    Fluxo(Documento& doc, double margem_topo, double margem_base);
    Documento& doc() { return m_doc; }
    HPDF_Page pagina() const { return m_pagina; }
    double y = 0;
    double topo() const { return m_topo; }
    double limite() const { return kA4Altura - m_base; }
    double livre() const { return limite() - y; }
    void nova_pagina();
    // Points from the bottom of the page for a distance from the top.
    static double yb(double y_topo) { return kA4Altura - y_topo; }
    int paginas() const { return m_paginas; }

private:
    Documento& m_doc;
    HPDF_Page m_pagina = nullptr;
    double m_topo;
    double m_base;
    int m_paginas = 0;
};

enum class Alinhamento { Esquerda, Centro, Direita };

// Paragraphs in Helvetica flowing down the pages from `fluxo.y`, `largura` wide from `x0`.
struct Escritor {
    Documento& doc;
    Fluxo& fluxo;
    double largura;  // usable width, points
    double x0;       // left margin, points
    double entrelinha = 12;
    Cor cor{};  // text colour

    // Moves down `pt` points; past the bottom margin the next page begins.
    void espaco(double pt);
    // A paragraph (with bold runs) wrapped to the width; lines that do not fit above the
    // bottom margin go on the next page. With `recuo`, the lines after the first start that
    // far to the right (a list item's text under its bullet).
    void paragrafo(const std::vector<Trecho>& trechos, double tamanho, Alinhamento al = Alinhamento::Esquerda,
                   double depois = 0, double recuo = 0);
};

struct EstiloTabela {
    double tam_cabecalho = 9;
    double tam_corpo = 9;
    double entrelinha = 11;
    double pad_h = 4;
    double pad_v = 3;
    bool cabecalho_centrado = false;
    bool zebrado = false;          // body rows alternate white / #F5F5F5
    bool centro_vertical = true;   // texts vertically centred in their row, else at its top
    double linha = 0.25;
    // Columns whose body texts sit against the cell's right edge (amounts); by index.
    std::vector<bool> direita;
};

// Draws a table at `x` from the flow's current height, each cell's text wrapped to its
// column. When a row does not fit above the bottom margin the table continues on a new
// page with the header row repeated; a row taller than a whole page is split by lines.
// Leaves `fluxo.y` at the table's bottom edge.
void desenhar_tabela(Fluxo& fluxo, double x, const std::vector<double>& larguras, const QStringList& cabecalho,
                     const std::vector<QStringList>& linhas, const EstiloTabela& estilo);

}  // namespace pdf
