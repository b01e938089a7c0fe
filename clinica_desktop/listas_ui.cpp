#include "clinica_desktop/listas_ui.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace listas_ui {

QPushButton* botao_plano(const QString& texto, int altura, const char* tipo, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setFlat(true);
    b->setFixedHeight(altura);
    b->setAccessibleName(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("item_lista", QString::fromLatin1(tipo));
    return b;
}

QBoxLayout* esvaziar(QWidget* container) {
    auto* lay = qobject_cast<QBoxLayout*>(container->layout());
    if (!lay) {
        delete container->layout();
        lay = new QVBoxLayout(container);
        lay->setContentsMargins(0, 0, 0, 0);
    }
    while (QLayoutItem* item = lay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setObjectName(QString());  // no longer found by its id
            w->deleteLater();
        }
        delete item;
    }
    return lay;
}

}  // namespace listas_ui
