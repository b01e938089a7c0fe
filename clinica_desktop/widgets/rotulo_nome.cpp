#include "clinica_desktop/widgets/rotulo_nome.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace widgets {

RotuloNome::RotuloNome(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QSize RotuloNome::minimumSizeHint() const {
    const QSize inteiro = QLabel::minimumSizeHint();
    // Room for a few letters and the ellipsis.
    const int largura = fontMetrics().horizontalAdvance(QStringLiteral("Pac…")) + contentsMargins().left() +
                        contentsMargins().right() + 2 * margin();
    return {std::min(inteiro.width(), largura), inteiro.height()};
}

QSize RotuloNome::sizeHint() const {
    QSize s = QLabel::sizeHint();
    s.setWidth(minimumSizeHint().width());
    return s;
}

QRect RotuloNome::area_texto() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString RotuloNome::texto_visivel() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, area_texto().width());
}

bool RotuloNome::cortado() const { return texto_visivel() != text(); }

void RotuloNome::paintEvent(QPaintEvent* e) {
    if (!cortado()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, area_texto(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), texto_visivel(), foregroundRole());
}

bool RotuloNome::event(QEvent* e) {
    // A shortened text shows whole on hover; a whole one needs no tip (unless the layout gave one).
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* ajuda = static_cast<QHelpEvent*>(e);
        if (cortado())
            QToolTip::showText(ajuda->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

}  // namespace widgets

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_rotulo_nome.cpp"
