// Draws the clinic program's application icon, the calculator's tooth in white on a rounded
// square in the programs' blue, and writes it at each size of the hicolor icon theme:
// <folder>/hicolor/<n>x<n>/apps/<name>.png. Each size is drawn from the shapes, not scaled
// from another picture, so small sizes stay sharp.
// With `--ico <file>` it writes the Windows icon instead: one .ico holding the sizes Windows
// shows (each a PNG inside, as Windows Vista and later read them).

#include "desenho_dente.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// The .ico container: a header, one 16-byte entry per picture, then the pictures (PNG).
bool gravar_ico(const QString& caminho) {
    const int tamanhos[] = {16, 24, 32, 48, 64, 256};
    QList<QByteArray> pngs;
    for (const int n : tamanhos) {
        QByteArray dados;
        QBuffer buf(&dados);
        buf.open(QIODevice::WriteOnly);
        if (!desenhar(n).save(&buf, "png")) return false;
        pngs.append(dados);
    }
    QByteArray ico;
    auto u16 = [&ico](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&](qint64 v) { u16(int(v & 0xffff)); u16(int((v >> 16) & 0xffff)); };
    u16(0);
    u16(1);  // icon
    u16(int(pngs.size()));
    qint64 deslocamento = 6 + 16 * pngs.size();
    for (int i = 0; i < pngs.size(); ++i) {
        const int n = tamanhos[i];
        ico.append(char(n >= 256 ? 0 : n)).append(char(n >= 256 ? 0 : n));  // 0 means 256
        ico.append(char(0)).append(char(0));  // no palette, reserved
        u16(1);   // planes
        u16(32);  // bits per pixel
        u32(pngs[i].size());
        u32(deslocamento);
        deslocamento += pngs[i].size();
    }
    for (const QByteArray& png : pngs) ico.append(png);
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(ico) == ico.size();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // image plugins only; no display needed
    if (argc == 3 && QByteArray(argv[1]) == "--ico") {
        if (gravar_ico(QString::fromLocal8Bit(argv[2]))) return 0;
        std::fprintf(stderr, "falha ao gravar %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "uso: gerar_icone_aplicativo <pasta de saída> | --ico <arquivo.ico>\n");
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
