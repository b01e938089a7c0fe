#pragma once

// Draws one row of the chart's annotation list: a rounded bar 26 px high in the row's
// background colour, with 2 px between rows and the text in white, on one line, ending in
// "…" when it is longer than the row (four rows show at the list's smallest height). The list view draws only the rows in view, so a chart with thousands of
// annotations opens at once.

#include <QListView>
#include <QStyledItemDelegate>

namespace widgets {

class DelegadoMarcacao : public QStyledItemDelegate {
public:
    static constexpr int kAltura = 26;
    static constexpr int kEspaco = 2;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
};

// The annotation list: rows of one size drawn by DelegadoMarcacao, nothing selected by the
// view itself (the program keeps the selection), scrolling by pixel. It asks for no more
// height than its minimum, so the chart above it keeps the room.
class ListaMarcacoes : public QListView {
public:
    explicit ListaMarcacoes(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

}  // namespace widgets
