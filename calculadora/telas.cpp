#include "calculadora/telas.h"

#include <qdrawutil.h>
#include <QImageReader>
#include <QPainter>

namespace calculadora::telas {

void InicialPage::definir_fundo(std::future<QImage> fundo) {
    m_fundo = std::move(fundo);
    m_imagem = QPixmap();
    update();
}

void InicialPage::paintEvent(QPaintEvent* ev) {
    Tela::paintEvent(ev);
    if (m_fundo.valid()) m_imagem = QPixmap::fromImage(m_fundo.get());
    if (m_imagem.isNull()) return;
    // What the stylesheet's "border-image: url(...) 0 0 0 0 stretch stretch" draws.
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    qDrawBorderPixmap(&p, rect(), QMargins(), m_imagem, m_imagem.rect(), QMargins(), QTileRules(Qt::StretchTile));
}

QImage ler_imagem_de_fundo(const QString& caminho) {
    QImageReader leitor(caminho);
    QImage imagem = leitor.read();
    if (imagem.isNull() || !imagem.hasAlphaChannel()) return imagem;
    // A pixmap keeps a picture with no transparent pixel without alpha, and premultiplies one
    // with; done here, drawing it converts nothing on the window's thread.
    imagem.convertTo(QImage::Format_ARGB32);
    bool opaca = true;
    for (int y = 0; y < imagem.height() && opaca; ++y) {
        const auto* linha = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
        for (int x = 0; x < imagem.width(); ++x) {
            if (qAlpha(linha[x]) != 255) {
                opaca = false;
                break;
            }
        }
    }
    imagem.convertTo(opaca ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    return imagem;
}

comum::Layouts::FabricasTela fabricas() {
    comum::Layouts::FabricasTela f;
    COMUM_REGISTRA_TELA(f, InicialPage);
    COMUM_REGISTRA_TELA(f, AberturaPage);
    comum::telas::registrar_comuns(f);
    return f;
}

}  // namespace calculadora::telas

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_telas.cpp"
