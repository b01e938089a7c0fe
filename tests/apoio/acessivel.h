#pragma once
// What assistive technology reads of a widget, through Qt's accessibility interfaces (the
// same ones a screen reader is served from).
#include <QAccessible>
#include <QWidget>

namespace apoio {

inline QString nome_acessivel(QWidget* w) {
    QAccessibleInterface* i = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return i ? i->text(QAccessible::Name) : QString();
}

inline QString descricao_acessivel(QWidget* w) {
    QAccessibleInterface* i = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return i ? i->text(QAccessible::Description) : QString();
}

// Runs an action of the widget's interface ("Press", "Toggle") as assistive technology would;
// false when the widget does not offer it.
inline bool acao_acessivel(QWidget* w, const QString& acao) {
    QAccessibleInterface* i = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    QAccessibleActionInterface* a = i ? i->actionInterface() : nullptr;
    if (!a || !a->actionNames().contains(acao)) return false;
    a->doAction(acao);
    return true;
}

}  // namespace apoio
