// Draws every icon of the calculator with QPainter and writes them into the folder given
// as the only argument. The pictures are simple flat shapes in the program's palette, so
// they read well from 24 to 128 pixels.

#include "desenho_dente.h"

#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

const QColor kAzul(13, 140, 255);
const QColor kMarinho(15, 44, 76);
const QColor kVermelho(220, 53, 69);
const QColor kVerde(32, 163, 94);
const QColor kBranco(255, 255, 255);
const QColor kCinza(90, 104, 122);

using Desenho = std::function<void(QPainter&)>;

// A square picture drawn on a 100 x 100 canvas scaled to `lado` pixels.
QImage desenhar(int lado, const Desenho& d) {
    // Each icon gets its own image and painter, so a drawing function can leave its pen and brush
    // changed without affecting the next icon.
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised memory; without this fill, noise would show wherever
    // the shapes don't cover.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale along with the shapes: at 128 pixels the factor is 1.28, so a 5-unit
    // outline becomes 6.4 pixels wide.
    p.scale(lado / 100.0, lado / 100.0);
    d(p);
    p.end();
    return img;
}

// Round caps add half the width beyond each end point, so a line from 28 to 72 drawn 11 wide
// really covers 22.5 to 77.5. Leave that margin when placing lines near the canvas edge.
QPen traco(const QColor& c, double largura) {
    QPen pen(c, largura);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

using desenho::contorno_dente;

void dente(QPainter& p) {
    QLinearGradient g(0, 10, 0, 92);
    g.setColorAt(0, kBranco);
    g.setColorAt(1, QColor(214, 232, 250));
    p.setBrush(g);
    p.setPen(traco(kAzul, 5));
    p.drawPath(contorno_dente());
    p.setPen(traco(QColor(255, 255, 255, 220), 4));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: this
    // starts at 100 degrees and sweeps 80, giving a highlight on the upper left.
    p.drawArc(QRectF(28, 20, 16, 16), 100 * 16, 80 * 16);
}

void lixeira(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kVermelho);
    p.drawRoundedRect(QRectF(16, 20, 68, 10), 4, 4);   // lid
    p.drawRoundedRect(QRectF(38, 11, 24, 12), 4, 4);   // handle
    QPainterPath corpo;
    corpo.moveTo(22, 34);
    corpo.lineTo(78, 34);
    corpo.lineTo(72, 90);
    corpo.quadTo(71, 94, 66, 94);
    corpo.lineTo(34, 94);
    corpo.quadTo(29, 94, 28, 90);
    corpo.closeSubpath();
    p.drawPath(corpo);
    p.setPen(traco(QColor(255, 255, 255, 210), 5));
    for (double x : {38.0, 50.0, 62.0}) p.drawLine(QPointF(x, 44), QPointF(x, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(kBranco);
    // Painted in opaque white, not cut out, so it stays white on a coloured background. It comes
    // after the handle, and its bottom edge at y 20 meets the top of the lid.
    p.drawRoundedRect(QRectF(41, 15, 18, 5), 2, 2);  // opening of the handle
}

void adicionar(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawEllipse(QRectF(6, 6, 88, 88));
    p.setPen(traco(kBranco, 11));
    p.drawLine(QPointF(50, 28), QPointF(50, 72));
    p.drawLine(QPointF(28, 50), QPointF(72, 50));
}

void lupa_cor(QPainter& p, const QColor& c) {
    p.setBrush(Qt::NoBrush);
    p.setPen(traco(c, 10));
    p.drawEllipse(QRectF(12, 12, 50, 50));
    p.setPen(traco(c, 14));
    // The handle's round cap reaches back 7 units from (60, 60), enough to overlap the ring's
    // outer edge and leave no gap.
    p.drawLine(QPointF(60, 60), QPointF(86, 86));
}

void menu_cor(QPainter& p, const QColor& c) {
    p.setPen(traco(c, 11));
    for (double y : {26.0, 50.0, 74.0}) p.drawLine(QPointF(18, y), QPointF(82, y));
}

void agenda(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBranco);
    p.drawRoundedRect(QRectF(10, 16, 80, 76), 10, 10);
    p.setBrush(kAzul);
    QPainterPath topo;
    topo.addRoundedRect(QRectF(10, 16, 80, 26), 10, 10);
    topo.addRect(QRectF(10, 30, 80, 12));
    // The plain rectangle squares off the header's lower corners. The two shapes overlap from y 30
    // to 42, and the path's default odd-even fill would leave that band empty if simplified() did
    // not merge them.
    p.drawPath(topo.simplified());
    p.setPen(traco(kMarinho, 7));
    p.drawLine(QPointF(30, 8), QPointF(30, 24));
    p.drawLine(QPointF(70, 8), QPointF(70, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(kCinza);
    for (int l = 0; l < 3; ++l)
        for (int c = 0; c < 4; ++c) p.drawRoundedRect(QRectF(20 + c * 16, 50 + l * 13, 10, 8), 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(traco(kMarinho, 4));
    // The outline goes last so that it covers the edges of both the white page and the blue
    // header.
    p.drawRoundedRect(QRectF(10, 16, 80, 76), 10, 10);
}

void arcada(QPainter& p) {
    // Upper arch seen from below: a horseshoe of teeth.
    p.setPen(traco(kAzul, 3));
    p.setBrush(kBranco);
    const int n = 14;
    for (int i = 0; i < n; ++i) {
        // Spreads the teeth evenly in angle from 0.08 to 0.92 of a half turn; dividing by n - 1
        // puts the last one exactly on the end. The first lands near (15, 69) and the middle ones
        // near y 22, since y grows downwards.
        const double t = M_PI * (0.08 + 0.84 * i / (n - 1));
        const double x = 50 - 36 * std::cos(t);
        const double y = 84 - 62 * std::sin(t);
        // Sizes mirror around the middle: indexes 0-2 and 11-13 get 8.5, 3-4 and 9-10 get 7, and
        // 5-8 get 6.
        const double r = (i < 3 || i >= n - 3) ? 8.5 : (i < 5 || i >= n - 5 ? 7.0 : 6.0);
        p.drawEllipse(QPointF(x, y), r, r * 0.9);
    }
}

void calculadora(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kMarinho);
    p.drawRoundedRect(QRectF(18, 6, 64, 88), 10, 10);
    p.setBrush(QColor(196, 232, 255));
    p.drawRoundedRect(QRectF(26, 14, 48, 20), 4, 4);
    for (int l = 0; l < 4; ++l) {
        for (int c = 0; c < 3; ++c) {
            p.setBrush(l == 3 && c == 2 ? kAzul : kBranco);
            p.drawRoundedRect(QRectF(26 + c * 17, 41 + l * 13, 13, 9), 3, 3);
        }
    }
}

// Builds the outline from 16 sectors of 22.5 degrees, alternating between radius 44 and 34. Each
// sector adds two points at its own radius, so the line to the next sector's first point forms the
// flank of a tooth.
void engrenagem(QPainter& p) {
    QPainterPath roda;
    const int dentes = 8;
    for (int i = 0; i < dentes * 2; ++i) {
        const double a0 = 2 * M_PI * i / (dentes * 2);
        const double a1 = 2 * M_PI * (i + 1) / (dentes * 2);
        const double r = (i % 2 == 0) ? 44 : 34;
        const QPointF q0(50 + r * std::cos(a0), 50 + r * std::sin(a0));
        const QPointF q1(50 + r * std::cos(a1), 50 + r * std::sin(a1));
        if (i == 0)
            roda.moveTo(q0);
        else
            roda.lineTo(q0);
        roda.lineTo(q1);
    }
    // Draws the last flank, from (84, 50) back to the start at (94, 50).
    roda.closeSubpath();
    QPainterPath furo;
    furo.addEllipse(QPointF(50, 50), 14, 14);
    p.setPen(traco(kCinza, 3));
    p.setBrush(kCinza);
    // Subtracting the circle leaves a really transparent hole. The 3-unit pen also strokes its
    // rim, narrowing the radius from 14 to 12.5.
    p.drawPath(roda.subtracted(furo));
}

void historico(QPainter& p) {
    p.setBrush(kBranco);
    p.setPen(traco(kAzul, 8));
    p.drawEllipse(QRectF(16, 16, 68, 68));
    p.setPen(traco(kMarinho, 7));
    p.drawLine(QPointF(50, 50), QPointF(50, 28));
    p.drawLine(QPointF(50, 50), QPointF(66, 58));
    // Arrow going back in time.
    p.setPen(traco(kAzul, 8));
    // Without this the white brush would still be active and fill the open arrow as a triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath seta;
    seta.moveTo(8, 38);
    seta.lineTo(16, 50);
    seta.lineTo(26, 40);
    p.drawPath(seta);
}

void tela_monitor(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kMarinho);
    p.drawRoundedRect(QRectF(8, 14, 84, 58), 7, 7);
    QLinearGradient g(0, 20, 0, 66);
    g.setColorAt(0, QColor(120, 196, 255));
    g.setColorAt(1, kAzul);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(14, 20, 72, 46), 3, 3);
    p.setBrush(kCinza);
    p.drawRect(QRectF(44, 72, 12, 12));
    p.drawRoundedRect(QRectF(30, 82, 40, 7), 3, 3);
}

// The start screen's background: a soft vertical gradient with faint teeth.
QImage fundo() {
    // Works directly in pixels, not on the 100-unit canvas. No transparent fill is needed, because
    // the opaque gradient covers the whole image.
    const int w = 720, h = 1280;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(232, 244, 255));
    g.setColorAt(0.55, QColor(198, 226, 255));
    g.setColorAt(1, QColor(120, 180, 240));
    p.fillRect(img.rect(), g);
    QRadialGradient brilho(QPointF(w * 0.5, h * 0.3), w * 0.7);
    brilho.setColorAt(0, QColor(255, 255, 255, 140));
    brilho.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), brilho);
    const QPainterPath d = contorno_dente();
    // Offset in pixels, scale and clockwise degrees for each tooth. Rotation turns around the
    // outline's origin, not its centre, so changing the angle also shifts the tooth.
    const struct { double x, y, s, a; } marcas[] = {
        {40, 900, 1.6, -12}, {520, 980, 2.0, 10}, {300, 1110, 1.2, 4}, {580, 140, 1.1, 18}, {30, 120, 0.9, -20},
    };
    for (const auto& m : marcas) {
        // Restoring after each tooth keeps the transforms from piling up on the next one.
        p.save();
        p.translate(m.x, m.y);
        p.rotate(m.a);
        p.scale(m.s, m.s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawPath(d);
        p.restore();
    }
    p.end();
    return img;
}

// Reports a failure itself and returns false, so callers only combine results. The folder must
// already exist, as the writer does not create it.
bool gravar(const QImage& img, const QString& caminho, const QByteArray& formato = "png") {
    QImageWriter w(caminho, formato);
    if (!w.write(img)) {
        std::fprintf(stderr, "falha ao gravar %s: %s\n", qPrintable(caminho), qPrintable(w.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // image plugins only; no display needed
    if (argc != 2) {
        std::fprintf(stderr, "uso: gerar_icones <pasta de saída>\n");
        return 2;
    }
    const QDir saida(QString::fromLocal8Bit(argv[1]));
    // Succeeds also when the folder is already there.
    if (!QDir().mkpath(saida.path())) return 1;

    // The lambdas fix a colour for the two-argument drawings, because a table entry takes only the
    // painter.
    const struct {
        const char* nome;
        Desenho desenho;
    } icones[] = {
        {"lixeira.png", lixeira},
        {"add.png", adicionar},
        {"agenda.png", agenda},
        {"arcada.png", arcada},
        {"calculadora.png", calculadora},
        {"dente.png", dente},
        {"engrenagem.png", engrenagem},
        {"historico.png", historico},
        {"lupa.png", [](QPainter& p) { lupa_cor(p, kAzul); }},
        {"lupa_branca.png", [](QPainter& p) { lupa_cor(p, kBranco); }},
        {"menu.png", [](QPainter& p) { menu_cor(p, kMarinho); }},
        {"menu_branco.png", [](QPainter& p) { menu_cor(p, kBranco); }},
        {"tela.png", tela_monitor},
    };
    bool ok = true;
    // The call stands before `&& ok` so that one failed icon does not short-circuit the rest; the
    // failure still reaches the exit code.
    for (const auto& i : icones) ok = gravar(desenhar(128, i.desenho), saida.filePath(QLatin1String(i.nome))) && ok;
    // The format must be passed here, since the default would request PNG despite the file's
    // extension.
    ok = gravar(desenhar(64, dente), saida.filePath(QStringLiteral("dente.ico")), "ico") && ok;
    ok = gravar(fundo(), saida.filePath(QStringLiteral("bg1.png"))) && ok;
    return ok ? 0 : 1;
}
