// Draws the check mark of check boxes and the arrow of drop-downs used by the clinic's
// stylesheet, at twice their display size so they stay sharp on high-density screens.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage tela(int lado) {
    QImage img(lado, lado, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

QImage check() {
    QImage img = tela(36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath caminho;
    caminho.moveTo(8, 19);
    caminho.lineTo(15, 26);
    caminho.lineTo(28, 10);
    p.drawPath(caminho);
    return img;
}

QImage seta(const QColor& cor) {
    QImage img = tela(32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cor, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath caminho;
    caminho.moveTo(8, 12);
    caminho.lineTo(16, 20);
    caminho.lineTo(24, 12);
    p.drawPath(caminho);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: gerar_icones_clinica <pasta de saída>\n");
        return 2;
    }
    const QDir saida(QString::fromLocal8Bit(argv[1]));
    bool ok = check().save(saida.filePath(QStringLiteral("check.png")));
    ok = seta(QColor(0x52, 0x60, 0x6d)).save(saida.filePath(QStringLiteral("seta_baixo.png"))) && ok;
    return ok ? 0 : 1;
}
