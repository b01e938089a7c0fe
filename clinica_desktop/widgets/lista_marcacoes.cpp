/*
 * Paints annotation rows and configures the list that shows them. The constructor installs the
 * delegate; the view then takes row heights from its sizeHint and calls paint per visible row,
 * which reads text and both colours from the model. Painter changes stay between save and restore.
 */
#include "clinica_desktop/widgets/lista_marcacoes.h"

#include <QPainter>
#include <QPainterPath>

namespace widgets {

void DelegadoMarcacao::paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    // The bar leaves the gap at the bottom: a 28 px row at y 0 fills 0 to 25.
    const QRect barra = opcao.rect.adjusted(0, 0, 0, -kEspaco);
    pintor->save();
    pintor->setRenderHint(QPainter::Antialiasing);
    pintor->setPen(Qt::NoPen);
    pintor->setBrush(indice.data(Qt::BackgroundRole).value<QColor>());
    pintor->drawRoundedRect(QRectF(barra), 4, 4);
    // The row that has the keyboard focus gets a thin outline, as a focused button does.
    if ((opcao.state & QStyle::State_HasFocus) && opcao.widget && opcao.widget->hasFocus()) {
        pintor->setBrush(Qt::NoBrush);
        pintor->setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
        // The half pixel centres the 1 px pen on whole pixels, keeping the dots sharp.
        pintor->drawRoundedRect(QRectF(barra).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
    pintor->setPen(indice.data(Qt::ForegroundRole).value<QColor>());
    pintor->setFont(opcao.font);
    const QRect texto = barra.adjusted(12, 0, -12, 0);
    pintor->setClipRect(texto);
    // A note longer than the row ends in "…"; the whole text is the row's tooltip.
    const QString linha = opcao.fontMetrics.elidedText(indice.data().toString(), Qt::ElideRight, texto.width());
    pintor->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, linha);
    pintor->restore();
}

QSize DelegadoMarcacao::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, kAltura + kEspaco};
}

ListaMarcacoes::ListaMarcacoes(QWidget* parent) : QListView(parent) {
    setItemDelegate(new DelegadoMarcacao(this));
    // One measured row stands for the whole list, so the delegate's height must not vary by row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

// The height follows whatever minimum is set on the list.
QSize ListaMarcacoes::sizeHint() const { return {QListView::sizeHint().width(), minimumHeight()}; }

}  // namespace widgets
