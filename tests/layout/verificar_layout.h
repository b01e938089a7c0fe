#pragma once

// Checks a window as the user sees it: every visible control shows its whole text and lies
// whole inside its parent, and no two visible sibling controls are drawn over each other.

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace layout {

// One line per fault found under `raiz` (empty: the window is whole). `tela` names the
// screen in the lines.
//
// Left out on purpose: labels that shorten their own text with "…" (RotuloNome) and the rows
// of item views, which elide them; the inside of a scroll area is checked against the
// area's content, not its visible part.
struct Excecoes {
    // Parents (by id) whose children are stacked over one another on purpose (a picture with
    // a layer of markers over it); their children are still checked for their texts.
    QSet<QString> sobreposicao_livre;
    // Parents (by id) where only the text labels must keep clear of each other (markers
    // whose hit areas overlap, each with a label above it).
    QSet<QString> so_rotulos;
};
QStringList verificar(QWidget* raiz, const QString& tela, const Excecoes& excecoes = {});

// The text a control shows, or empty.
QString texto_de(const QWidget* w);

}  // namespace layout
