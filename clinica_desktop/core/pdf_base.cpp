/*
 * Lays out text, tables and images on A4 pages through libHaru, with all text turned into CP1252
 * bytes before it is measured or drawn. Documento owns the library handle and stores the first
 * error its callback reports; verificar later turns it into an exception, so drawing calls run in
 * groups with one check after them. Fluxo holds the current page and a vertical position that
 * grows downwards, which tables and paragraphs advance, opening a new page when a line or row does
 * not fit. The finished document is built in memory and handed to the file writer in one piece.
 */
#include "clinica_desktop/core/pdf_base.h"

#include "clinica_desktop/core/json_io.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// Characters of CP1252's 0x80-0x9F block (the rest of 0xA0-0xFF equals Latin-1).
const QHash<char32_t, char>& tabela_cp1252() {
    static const QHash<char32_t, char> t = {
        {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x0192, '\x83'}, {0x201E, '\x84'}, {0x2026, '\x85'},
        {0x2020, '\x86'}, {0x2021, '\x87'}, {0x02C6, '\x88'}, {0x2030, '\x89'}, {0x0160, '\x8A'},
        {0x2039, '\x8B'}, {0x0152, '\x8C'}, {0x017D, '\x8E'}, {0x2018, '\x91'}, {0x2019, '\x92'},
        {0x201C, '\x93'}, {0x201D, '\x94'}, {0x2022, '\x95'}, {0x2013, '\x96'}, {0x2014, '\x97'},
        {0x02DC, '\x98'}, {0x2122, '\x99'}, {0x0161, '\x9A'}, {0x203A, '\x9B'}, {0x0153, '\x9C'},
        {0x017E, '\x9E'}, {0x0178, '\x9F'},
    };
    return t;
}

// Letters and signs without a decomposition, with the plain form a reader expects.
const QHash<char32_t, const char*>& tabela_aproximada() {
    // Consulted after direto has failed, both for the character itself and for the parts of its
    // decomposition, so an entry for a character that CP1252 already has would have no effect.
    static const QHash<char32_t, const char*> t = {
        {0x0141, "L"},  {0x0142, "l"},  {0x0110, "D"},  {0x0111, "d"},  {0x0131, "i"},  {0x0126, "H"},
        {0x0127, "h"},  {0x0166, "T"},  {0x0167, "t"},  {0x014A, "N"},  {0x014B, "n"},  {0x0138, "k"},
        {0x0180, "b"},  {0x0189, "D"},  {0x0256, "d"},  {0x0268, "i"},  {0x0259, "e"},  {0x018F, "E"},
        {0x2010, "-"},  {0x2011, "-"},  {0x2012, "-"},  {0x2015, "-"},  {0x2212, "-"},  {0x201B, "'"},
        {0x201F, "\""}, {0x2032, "'"},  {0x2033, "\""}, {0x2028, " "},  {0x2029, " "},  {0x202F, " "},
        {0x2007, " "},  {0x2009, " "},  {0x200A, " "},  {0x2002, " "},  {0x2003, " "},  {0x2044, "/"},
    };
    return t;
}

// One code point as CP1252, or nothing when it has no direct form.
bool direto(char32_t c, QByteArray& saida) {
    if (c >= 0x20 && c < 0x7F) {
        saida.append(static_cast<char>(c));
        return true;
    }
    // The code point is the byte here: U+00E7 becomes 0xE7. The step through unsigned char keeps
    // the value intact where char is signed.
    if (c >= 0xA0 && c <= 0xFF) {
        saida.append(static_cast<char>(static_cast<unsigned char>(c)));
        return true;
    }
    auto it = tabela_cp1252().constFind(c);
    if (it != tabela_cp1252().constEnd()) {
        saida.append(it.value());
        return true;
    }
    return false;
}

// Tries the most faithful form first: the direct byte, then the table, then the decomposition
// without its marks, and at last a question mark. So U+00E7 stays as it is, U+0142 becomes "l",
// U+01CE becomes "a" and the ligature U+FB01 becomes "fi".
void converter(char32_t c, QByteArray& saida) {
    if (c == U'\t') {
        saida.append(' ');
        return;
    }
    // Line breaks vanish here, so text has to be split into lines before it is converted; the
    // wrapping functions below do that or turn the breaks into spaces.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return;  // control characters
    if (c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF || c == 0x00AD) {
        // The zero-width characters leave nothing behind, while the soft hyphen has a byte of its
        // own in CP1252 and keeps it.
        if (c == 0x00AD) saida.append('\xAD');
        return;
    }
    if (direto(c, saida)) return;
    if (auto it = tabela_aproximada().constFind(c); it != tabela_aproximada().constEnd()) {
        saida.append(it.value());
        return;
    }
    // Decompose (compatibility form, so ligatures and wide forms come apart too) and keep
    // what remains once the combining marks are gone.
    const QString decomposto = QString(QString::fromUcs4(&c, 1)).normalized(QString::NormalizationForm_KD);
    QByteArray parte;
    bool ok = false;
    for (char32_t d : decomposto.toUcs4()) {
        if (QChar::category(d) == QChar::Mark_NonSpacing || QChar::category(d) == QChar::Mark_Enclosing ||
            QChar::category(d) == QChar::Mark_SpacingCombining)
            continue;
        // Normalization returns a character without a decomposition unchanged; stopping here
        // leaves `ok` false and leads to the question mark.
        if (d == c) break;  // no decomposition
        if (direto(d, parte)) {
            ok = true;
        } else if (auto it = tabela_aproximada().constFind(d); it != tabela_aproximada().constEnd()) {
            parte.append(it.value());
            ok = true;
        } else {
            // One part without a form rejects the whole character, so a half-converted one is not
            // written.
            ok = false;
            break;
        }
    }
    if (ok && !parte.isEmpty()) {
        saida.append(parte);
        return;
    }
    saida.append('?');
}

// Called from inside the C library, so it just records the error; throwing from here would unwind
// through C frames.
void erro_hpdf(HPDF_STATUS erro, HPDF_STATUS detalhe, void* dados) {
    if (dados) static_cast<Documento*>(dados)->registrar_erro(erro, detalhe);
}

}  // namespace

// toUcs4 joins surrogate pairs, so an emoji gives one question mark and not two. The result may be
// longer or shorter than the text, as a ligature gives two bytes and a zero-width character none;
// the reserved size is a first guess.
QByteArray cp1252(const QString& texto) {
    QByteArray saida;
    saida.reserve(texto.size());
    for (char32_t c : texto.toUcs4()) converter(c, saida);
    return saida;
}

// A null image stands for every failure: a file that does not open, data that does not decode, or
// an empty picture.
QImage carregar_imagem(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader leitor(&buf);
    // The format comes from the bytes, so a JPEG saved with a .png extension still loads. The next
    // setting applies the orientation stored by cameras, without which such photos would appear
    // sideways.
    leitor.setDecideFormatFromContent(true);
    leitor.setAutoTransform(true);
    QImage img = leitor.read();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return {};
    return img;
}

Documento::Documento() {
    // The library keeps `this` for its error callback, so the object must stay at the same address
    // for as long as the handle lives.
    m_doc = HPDF_New(&erro_hpdf, this);
    if (!m_doc) throw ErroPdf("não foi possível iniciar o documento PDF");
    HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
    // WinAnsiEncoding is the PDF name for CP1252 and has to match the bytes that cp1252 produces;
    // another encoding would show wrong accents and measure wrong widths.
    m_regular = HPDF_GetFont(m_doc, "Helvetica", "WinAnsiEncoding");
    m_negrito = HPDF_GetFont(m_doc, "Helvetica-Bold", "WinAnsiEncoding");
    verificar("fontes");
}

// Pages, fonts and images belong to the library handle and are freed with it, so none of them may
// be used after this object.
Documento::~Documento() {
    if (m_doc) HPDF_Free(m_doc);
}

// Keeps the first error until verificar clears it, since later ones are often just its
// consequences.
void Documento::registrar_erro(unsigned long erro, unsigned long detalhe) {
    if (m_erro == 0) {
        m_erro = erro;
        m_detalhe = detalhe;
    }
}

// Throws the stored error, if there is one. `onde` names the group of calls just checked, not the
// exact call that failed. The code is shown as at least four hexadecimal digits, so 0x25 reads
// 0x0025.
void Documento::verificar(const char* onde) {
    if (m_erro == 0) return;
    const QString msg = QStringLiteral("erro do gerador de PDF em %1 (0x%2, %3)")
                            .arg(QString::fromUtf8(onde))
                            .arg(m_erro, 4, 16, QLatin1Char('0'))
                            .arg(m_detalhe);
    // The message is already built, so the error can be cleared on both sides; left in place, it
    // would be thrown again by the next check.
    m_erro = 0;
    HPDF_ResetError(m_doc);
    throw ErroPdf(msg.toStdString());
}

HPDF_Page Documento::nova_pagina() {
    HPDF_Page p = HPDF_AddPage(m_doc);
    if (p) HPDF_Page_SetSize(p, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    verificar("nova página");
    return p;
}

HPDF_Image Documento::imagem(const QImage& original, double largura_pt, double altura_pt) {
    if (original.isNull()) throw ErroPdf("imagem vazia");
    QImage img = original;
    // About 300 dpi at the drawn size is plenty for print and keeps the file small.
    const double max_w = std::max(1.0, largura_pt / 72.0 * 300.0);
    const double max_h = std::max(1.0, altura_pt / 72.0 * 300.0);
    // At 72 points to the inch, a drawing 144 pt wide allows 600 pixels, and the 5% margin lets up
    // to 630 through without resampling. An image is reduced when either side exceeds its limit,
    // and is not enlarged.
    if (img.width() > max_w * 1.05 || img.height() > max_h * 1.05)
        img = img.scaled(QSize(static_cast<int>(std::ceil(max_w)), static_cast<int>(std::ceil(max_h))),
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // One known layout, with colours not multiplied by alpha, lets the loop below read each scan
    // line as QRgb.
    img = img.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // The library expects rows without padding, which QImage lines may have, so the pixels are
    // copied. The cast comes before the products so that they are not computed in int.
    QByteArray rgb(static_cast<qsizetype>(w) * h * 3, Qt::Uninitialized);
    QByteArray alfa(static_cast<qsizetype>(w) * h, Qt::Uninitialized);
    bool transparente = false;
    char* p = rgb.data();
    char* a = alfa.data();
    for (int y = 0; y < h; ++y) {
        const auto* linha = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = linha[x];
            *p++ = static_cast<char>(qRed(c));
            *p++ = static_cast<char>(qGreen(c));
            *p++ = static_cast<char>(qBlue(c));
            *a++ = static_cast<char>(qAlpha(c));
            if (qAlpha(c) != 255) transparente = true;
        }
    }
    HPDF_Image im = HPDF_LoadRawImageFromMem(m_doc, reinterpret_cast<const HPDF_BYTE*>(rgb.constData()),
                                             static_cast<HPDF_UINT>(w), static_cast<HPDF_UINT>(h),
                                             HPDF_CS_DEVICE_RGB, 8);
    verificar("imagem");
    // PDF keeps transparency in a separate grey image of the same size, used as a soft mask. A
    // fully opaque picture goes without one.
    if (transparente && im) {
        HPDF_Image mascara = HPDF_LoadRawImageFromMem(m_doc, reinterpret_cast<const HPDF_BYTE*>(alfa.constData()),
                                                      static_cast<HPDF_UINT>(w), static_cast<HPDF_UINT>(h),
                                                      HPDF_CS_DEVICE_GRAY, 8);
        verificar("máscara da imagem");
        HPDF_Image_AddSMask(im, mascara);
        verificar("transparência da imagem");
    }
    // Reached when the library gives no image and reports no error either.
    if (!im) throw ErroPdf("imagem recusada pelo gerador de PDF");
    return im;
}

void Documento::gravar(const QString& caminho) {
    if (HPDF_SaveToStream(m_doc) != HPDF_OK) verificar("gravação");
    // Also stops on an error left by earlier drawing calls that nobody checked, before the target
    // file is touched.
    verificar("gravação");
    HPDF_ResetStream(m_doc);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(HPDF_GetStreamSize(m_doc)));
    for (;;) {
        HPDF_BYTE buf[65536];
        // Goes in as the room in the buffer and comes back as the bytes read, so it must be set
        // again on each turn.
        HPDF_UINT32 n = sizeof(buf);
        const HPDF_STATUS st = HPDF_ReadFromStream(m_doc, buf, &n);
        // Appended before the status is examined, because the last, partly filled block can arrive
        // together with the end-of-stream status.
        bytes.append(reinterpret_cast<const char*>(buf), static_cast<qsizetype>(n));
        if (st == HPDF_STREAM_EOF) break;
        if (st != HPDF_OK) {
            verificar("leitura do documento");
            throw ErroPdf("falha ao ler o documento gerado");
        }
        if (n == 0) break;
    }
    // Clears whatever the reading loop left pending, so that a later verificar does not report it.
    m_erro = 0;
    HPDF_ResetError(m_doc);
    core::gravar_arquivo_atomico(caminho, bytes);
}

// Font widths come in thousandths of the font size: 500 units at 12 pt make 6 pt. The text must
// already be CP1252, so that what is measured is what is drawn.
double largura(HPDF_Font fonte, double tamanho, const QByteArray& t) {
    if (t.isEmpty()) return 0.0;
    const HPDF_TextWidth tw = HPDF_Font_TextWidth(fonte, reinterpret_cast<const HPDF_BYTE*>(t.constData()),
                                                  static_cast<HPDF_UINT>(t.size()));
    return tw.width * tamanho / 1000.0;
}

// A font that reports no capital height is given 718 thousandths, which at 10 pt is 7.18 pt.
double altura_maiusculas(HPDF_Font fonte, double tamanho) {
    const double cap = HPDF_Font_GetCapHeight(fonte);
    return (cap > 0 ? cap : 718.0) * tamanho / 1000.0;
}

// Draws with the baseline at y, counted from the bottom of the page as PDF does. The colour is set
// each time because text shares the fill colour with shapes: after a grey table band, text would
// otherwise come out grey. TextOut stops at a zero byte, which cp1252 does not produce. Errors
// wait for the caller's verificar.
void texto(HPDF_Page pagina, HPDF_Font fonte, double tamanho, double x, double y, const QByteArray& bytes, Cor cor) {
    if (bytes.isEmpty()) return;
    HPDF_Page_BeginText(pagina);
    HPDF_Page_SetFontAndSize(pagina, fonte, static_cast<HPDF_REAL>(tamanho));
    HPDF_Page_SetRGBFill(pagina, static_cast<HPDF_REAL>(cor.r), static_cast<HPDF_REAL>(cor.g),
                         static_cast<HPDF_REAL>(cor.b));
    HPDF_Page_TextOut(pagina, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), bytes.constData());
    HPDF_Page_EndText(pagina);
}

namespace {

// Cuts a word that is wider than the line into pieces that fit (at least one character).
QStringList cortar_palavra(const QString& palavra, HPDF_Font fonte, double tamanho, double largura_max) {
    QStringList partes;
    QString atual;
    for (char32_t c : palavra.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        // The test for an empty piece lets a character wider than the line stand alone; without
        // it, empty pieces would be added.
        if (!atual.isEmpty() && largura(fonte, tamanho, cp1252(atual + ch)) > largura_max) {
            partes << atual;
            atual.clear();
        }
        atual += ch;
    }
    // An empty word still gives one empty piece, so the result has a last element to take.
    if (!atual.isEmpty() || partes.isEmpty()) partes << atual;
    return partes;
}

}  // namespace

// Fills each line with as many words as fit, paragraph by paragraph. Splitting keeps empty parts,
// so repeated spaces survive within a line, a blank paragraph gives a blank line, and empty text
// gives one empty line.
QStringList quebrar_linhas(const QString& t, HPDF_Font fonte, double tamanho, double largura_max) {
    QStringList linhas;
    QString normalizado = t;
    // CR LF goes first; replacing the lone CR before it would turn each pair into two breaks.
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragrafo : normalizado.split(QLatin1Char('\n'))) {
        const QStringList palavras = paragrafo.split(QLatin1Char(' '));
        QString atual;
        bool tem = false;
        for (const QString& palavra : palavras) {
            const QString tentativa = tem ? atual + QLatin1Char(' ') + palavra : palavra;
            if (largura(fonte, tamanho, cp1252(tentativa)) <= largura_max) {
                atual = tentativa;
                tem = true;
                continue;
            }
            if (tem) linhas << atual;
            if (largura(fonte, tamanho, cp1252(palavra)) <= largura_max) {
                atual = palavra;
            } else {
                // With room for three letters, "abcdefgh" gives the lines "abc" and "def", while
                // "gh" stays open so that the next word can join it.
                QStringList partes = cortar_palavra(palavra, fonte, tamanho, largura_max);
                atual = partes.takeLast();
                linhas << partes;
            }
            tem = true;
        }
        linhas << atual;
    }
    return linhas;
}

// Works in two passes: the pieces are first grouped into words, then the words are placed on
// lines. Line breaks in the text count as spaces here, unlike in quebrar_linhas.
std::vector<LinhaRica> quebrar_rico(const std::vector<Trecho>& trechos, const Documento& doc, double tamanho,
                                    double largura_max) {
    // Words made of pieces in either weight; a space separates words.
    struct Palavra {
        LinhaRica pecas;
    };
    std::vector<Palavra> palavras(1);
    for (const Trecho& t : trechos) {
        QString txt = t.texto;
        txt.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QStringList partes = txt.split(QLatin1Char(' '));
        for (int i = 0; i < partes.size(); ++i) {
            // A new word starts at a space and not at the edge of a piece: a bold "Val" followed
            // by a regular "or: 10" gives the words "Valor:" and "10", the first in two weights.
            if (i > 0) palavras.emplace_back();
            if (!partes[i].isEmpty()) palavras.back().pecas.push_back({partes[i], t.negrito});
        }
    }
    auto larg = [&](const LinhaRica& l) {
        double s = 0;
        for (const Trecho& p : l)
            s += largura(p.negrito ? doc.helvetica_bold() : doc.helvetica(), tamanho, cp1252(p.texto));
        return s;
    };
    // Measured in the regular weight because the spaces added between words below are regular too.
    const double espaco = largura(doc.helvetica(), tamanho, QByteArray(" "));
    std::vector<LinhaRica> linhas;
    LinhaRica atual;
    double w_atual = 0;
    bool vazia = true;
    for (const Palavra& p : palavras) {
        const double wp = larg(p.pecas);
        const double extra = vazia ? wp : espaco + wp;
        if (!vazia && w_atual + extra > largura_max) {
            linhas.push_back(atual);
            atual.clear();
            w_atual = 0;
            vazia = true;
        }
        // The break above has already emptied the line if the word did not fit, so an oversized
        // word starts on a line of its own.
        if (vazia && wp > largura_max) {
            // A single word wider than the line: cut it piece by piece.
            for (const Trecho& peca : p.pecas) {
                HPDF_Font f = peca.negrito ? doc.helvetica_bold() : doc.helvetica();
                for (const QString& parte : cortar_palavra(peca.texto, f, tamanho, largura_max)) {
                    const double wpa = largura(f, tamanho, cp1252(parte));
                    if (!atual.empty() && w_atual + wpa > largura_max) {
                        linhas.push_back(atual);
                        atual.clear();
                        w_atual = 0;
                    }
                    atual.push_back({parte, peca.negrito});
                    w_atual += wpa;
                }
            }
            // The last fragment stays on the open line, where the following word may still join
            // it.
            vazia = atual.empty();
            continue;
        }
        if (!vazia) atual.push_back({QStringLiteral(" "), false});
        for (const Trecho& peca : p.pecas) atual.push_back(peca);
        w_atual += vazia ? wp : espaco + wp;
        vazia = false;
    }
    // Added even when empty, so a paragraph without text still takes one line of height.
    linhas.push_back(atual);
    return linhas;
}

// Opens the first page at once, so there is a page to draw on before anything is written.
Fluxo::Fluxo(Documento& doc, double margem_topo, double margem_base)
    : m_doc(doc), m_topo(margem_topo), m_base(margem_base) {
    nova_pagina();
}

// The position returns to the top margin, and a page handle taken before this call still points to
// the previous page.
void Fluxo::nova_pagina() {
    m_pagina = m_doc.nova_pagina();
    y = m_topo;
    ++m_paginas;
}

namespace {

struct LinhaTabela {
    std::vector<QStringList> celulas;  // wrapped lines of each cell
    // Starts at one, so a row whose cells are all missing keeps the height of one line.
    int linhas() const {
        int n = 1;
        for (const auto& c : celulas) n = std::max(n, static_cast<int>(c.size()));
        return n;
    }
};

// Draws one row at the current position and moves the flow to its bottom edge. It does not check
// the space left: the caller has to do so first. The order is background, text, frames, since a
// background painted later would cover the text.
void desenhar_linha(Fluxo& f, double x, const std::vector<double>& larguras, const LinhaTabela& linha,
                    bool cabecalho, bool cinza, const EstiloTabela& e) {
    Documento& doc = f.doc();
    HPDF_Page pg = f.pagina();
    const int n = linha.linhas();
    const double h = 2 * e.pad_v + n * e.entrelinha;
    double total = 0;
    for (double w : larguras) total += w;
    const double topo = f.y;
    if (cinza) {
        HPDF_Page_SetRGBFill(pg, 245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f);
        HPDF_Page_Rectangle(pg, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(Fluxo::yb(topo + h)),
                            static_cast<HPDF_REAL>(total), static_cast<HPDF_REAL>(h));
        HPDF_Page_Fill(pg);
    }
    HPDF_Font fonte = cabecalho ? doc.helvetica_bold() : doc.helvetica();
    const double tam = cabecalho ? e.tam_cabecalho : e.tam_corpo;
    const double cap = altura_maiusculas(fonte, tam);
    double cx = x;
    for (size_t c = 0; c < larguras.size(); ++c) {
        const QStringList& ls = c < linha.celulas.size() ? linha.celulas[c] : QStringList();
        const double bloco = ls.size() * e.entrelinha;
        // Centring uses the cell's own block: in a row three lines high, a one-line cell starts
        // one line spacing below the upper padding.
        const double inicio = e.centro_vertical ? topo + (h - bloco) / 2.0 : topo + e.pad_v;
        for (int i = 0; i < ls.size(); ++i) {
            const QByteArray b = cp1252(ls[i]);
            double tx = cx + e.pad_h;
            if (cabecalho && e.cabecalho_centrado) tx = cx + (larguras[c] - largura(fonte, tam, b)) / 2.0;
            else if (!cabecalho && c < e.direita.size() && e.direita[c])
                tx = cx + larguras[c] - e.pad_h - largura(fonte, tam, b);
            // The capitals are centred in their line slot: with a spacing of 12 and a capital
            // height of 7, the baseline lies 6 + 3.5 = 9.5 below the top of the slot.
            const double base = inicio + i * e.entrelinha + e.entrelinha / 2.0 + cap / 2.0;
            texto(pg, fonte, tam, tx, Fluxo::yb(base), b);
        }
        cx += larguras[c];
    }
    // Grid: a frame around every cell.
    HPDF_Page_SetRGBStroke(pg, 0, 0, 0);
    HPDF_Page_SetLineWidth(pg, static_cast<HPDF_REAL>(e.linha));
    cx = x;
    for (double w : larguras) {
        HPDF_Page_Rectangle(pg, static_cast<HPDF_REAL>(cx), static_cast<HPDF_REAL>(Fluxo::yb(topo + h)),
                            static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
        cx += w;
    }
    // The rectangles above form a single path, so one stroke draws all the frames.
    HPDF_Page_Stroke(pg);
    f.y = topo + h;
    doc.verificar("tabela");
}

}  // namespace

// Wraps all the cells first, then places the rows one by one. A row that does not fit moves whole
// to a new page when it can, and is split by lines when it is taller than a page. Each new page
// repeats the header.
void desenhar_tabela(Fluxo& f, double x, const std::vector<double>& larguras, const QStringList& cabecalho,
                     const std::vector<QStringList>& linhas, const EstiloTabela& e) {
    Documento& doc = f.doc();
    auto quebrar = [&](const QStringList& textos, bool cab) {
        LinhaTabela l;
        HPDF_Font fonte = cab ? doc.helvetica_bold() : doc.helvetica();
        const double tam = cab ? e.tam_cabecalho : e.tam_corpo;
        for (size_t c = 0; c < larguras.size(); ++c) {
            // A row with fewer texts than columns gets empty cells, and texts beyond the last
            // column are ignored.
            const QString t = static_cast<qsizetype>(c) < textos.size() ? textos[static_cast<qsizetype>(c)] : QString();
            l.celulas.push_back(quebrar_linhas(t, fonte, tam, std::max(1.0, larguras[c] - 2 * e.pad_h)));
        }
        return l;
    };
    // Must stay equal to the height computed in desenhar_linha, or the page breaks would not match
    // what is drawn.
    auto altura = [&](int n) { return 2 * e.pad_v + n * e.entrelinha; };

    const LinhaTabela cab = quebrar(cabecalho, true);
    const double hc = altura(cab.linhas());
    const double pagina_util = f.limite() - f.topo();

    std::vector<LinhaTabela> corpo;
    corpo.reserve(linhas.size());
    for (const QStringList& l : linhas) corpo.push_back(quebrar(l, false));

    // The header goes where at least the first row (or one line of it) fits below it.
    const double primeira = corpo.empty() ? 0 : std::min(altura(corpo.front().linhas()), altura(1));
    // The second test avoids leaving a blank page behind when the flow is already at the top.
    if (f.y + hc + primeira > f.limite() && f.y > f.topo() + 0.01) f.nova_pagina();
    desenhar_linha(f, x, larguras, cab, true, true, e);

    auto continuar = [&] {
        f.nova_pagina();
        desenhar_linha(f, x, larguras, cab, true, true, e);
    };
    for (size_t i = 0; i < corpo.size(); ++i) {
        LinhaTabela resto = corpo[i];
        // Decided by the row's index, so the parts of a split row share one shade and a page break
        // does not restart the pattern.
        const bool cinza = e.zebrado && (i % 2 == 1);
        for (;;) {
            const double h = altura(resto.linhas());
            // The hundredth of a point absorbs rounding in the sums, which could push out a row
            // that fits exactly.
            if (f.y + h <= f.limite() + 0.01) {
                desenhar_linha(f, x, larguras, resto, false, cinza, e);
                break;
            }
            // The header counts because continuar draws it again. After that the test above
            // succeeds and the row is drawn whole.
            if (hc + h <= pagina_util + 0.01) {  // fits on a fresh page
                continuar();
                continue;
            }
            // Taller than a page: draw the lines that fit here, the rest goes on.
            const int cabem = static_cast<int>(std::floor((f.limite() - f.y - 2 * e.pad_v) / e.entrelinha + 0.001));
            if (cabem < 1) {
                continuar();
                continue;
            }
            LinhaTabela parte, sobra;
            for (const QStringList& c : resto.celulas) {
                // Cells shorter than the cut give an empty list for the remainder, so they
                // continue as blank boxes.
                parte.celulas.push_back(c.mid(0, cabem));
                sobra.celulas.push_back(c.mid(cabem));
            }
            desenhar_linha(f, x, larguras, parte, false, cinza, e);
            continuar();
            resto = sobra;
        }
    }
}

// Height of Helvetica's ascender, as a fraction of the font size: the first line's baseline
// sits this far below the top of its paragraph.
constexpr double kAscendente = 0.718;

// A gap that passes the bottom limit opens a new page and is dropped there, so the next text
// starts at the top margin.
void Escritor::espaco(double pt) {
    fluxo.y += pt;
    if (fluxo.y > fluxo.limite()) fluxo.nova_pagina();
}

void Escritor::paragrafo(const std::vector<Trecho>& trechos, double tamanho, Alinhamento al, double depois,
                         double recuo) {
    // All lines are wrapped to the width less the indent, the first included, although it starts
    // at the left edge and just the following ones are moved in by `recuo`.
    const auto linhas = quebrar_rico(trechos, doc, tamanho, largura - recuo);
    bool primeira = true;
    for (const LinhaRica& linha : linhas) {
        // Checked line by line, so a paragraph may run over two pages; at the top of a page the
        // line is drawn without moving on.
        if (fluxo.y + entrelinha > fluxo.limite() + 0.01 && fluxo.y > fluxo.topo() + 0.01) fluxo.nova_pagina();
        double w = 0;
        for (const Trecho& t : linha)
            w += pdf::largura(t.negrito ? doc.helvetica_bold() : doc.helvetica(), tamanho, cp1252(t.texto));
        double x = x0 + (primeira ? 0 : recuo);
        // Centred and right-aligned text is placed by its measured width, so the indent does not
        // shift it.
        if (al == Alinhamento::Centro) x = x0 + (largura - w) / 2.0;
        if (al == Alinhamento::Direita) x = x0 + largura - w;
        primeira = false;
        const double base = fluxo.y + kAscendente * tamanho;
        for (const Trecho& t : linha) {
            HPDF_Font f = t.negrito ? doc.helvetica_bold() : doc.helvetica();
            const QByteArray b = cp1252(t.texto);
            // The page is asked for at each piece, because the break above may have changed it.
            texto(fluxo.pagina(), f, tamanho, x, Fluxo::yb(base), b, cor);
            // Each piece starts where the previous one ends, measured in its own weight, so bold
            // and regular text join without gaps.
            x += pdf::largura(f, tamanho, b);
        }
        fluxo.y += entrelinha;
    }
    doc.verificar("parágrafo");
    if (depois > 0) espaco(depois);
}

}  // namespace pdf
