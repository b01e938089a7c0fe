// Draws the wastebasket of the budget lists' remove buttons: a red bin with a lid and three
// grooves, on a transparent background, at twice its 28-pixel display size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: gerar_lixeira <pasta de saída>\n");
        return 2;
    }
    QImage img(56, 56, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor vermelho(0xd6, 0x33, 0x3a);
    p.setPen(Qt::NoPen);
    p.setBrush(vermelho);
    // Handle and lid.
    p.drawRoundedRect(QRectF(22, 6, 12, 6), 2, 2);
    p.drawRoundedRect(QRectF(10, 10, 36, 6), 3, 3);
    // The bin narrows a little towards its base.
    QPainterPath corpo;
    corpo.moveTo(13, 19);
    corpo.lineTo(43, 19);
    corpo.lineTo(40, 48);
    corpo.quadTo(39.5, 51, 36.5, 51);
    corpo.lineTo(19.5, 51);
    corpo.quadTo(16.5, 51, 16, 48);
    corpo.closeSubpath();
    p.drawPath(corpo);
    p.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap));
    for (double x : {21.5, 28.0, 34.5}) p.drawLine(QPointF(x, 25), QPointF(x, 45));
    p.end();
    const QString destino = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("lixeira.png"));
    if (!img.save(destino)) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(destino));
        return 1;
    }
    return 0;
}
