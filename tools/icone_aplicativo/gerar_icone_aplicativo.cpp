// Draws the clinic program's application icon, the calculator's tooth in white on a rounded
// square in the programs' blue, and writes it at each size of the hicolor icon theme:
// <folder>/hicolor/<n>x<n>/apps/<name>.png. Each size is drawn from the shapes, not scaled
// from another picture, so small sizes stay sharp.

#include "desenho_dente.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace {

const char* const kNome = "br.com.quelvara.clinica_desktop";
const int kTamanhos[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

QImage desenhar(int lado) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 100.0, lado / 100.0);

    // The tile: the accent blue, lighter at the top.
    QLinearGradient fundo(0, 4, 0, 96);
    fundo.setColorAt(0, QColor(52, 164, 255));
    fundo.setColorAt(1, QColor(10, 112, 222));
    p.setPen(Qt::NoPen);
    p.setBrush(fundo);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 20, 20);

    // The tooth, centred and a little smaller than the tile.
    p.save();
    p.translate(50, 52);
    p.scale(0.74, 0.74);
    p.translate(-50, -52);
    QLinearGradient dente(0, 10, 0, 92);
    dente.setColorAt(0, QColor(255, 255, 255));
    dente.setColorAt(1, QColor(218, 236, 252));
    p.setBrush(dente);
    p.setPen(QPen(QColor(15, 44, 76, 60), 3));
    p.drawPath(desenho::contorno_dente());
    p.restore();
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // image plugins only; no display needed
    if (argc != 2) {
        std::fprintf(stderr, "uso: gerar_icone_aplicativo <pasta de saída>\n");
        return 2;
    }
    const QDir saida(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const int n : kTamanhos) {
        const QString pasta = saida.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(n));
        const QString caminho = QDir(pasta).filePath(QLatin1String(kNome) + QStringLiteral(".png"));
        QImageWriter w(caminho, "png");
        if (!QDir().mkpath(pasta) || !w.write(desenhar(n))) {
            std::fprintf(stderr, "falha ao gravar %s: %s\n", qPrintable(caminho), qPrintable(w.errorString()));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
