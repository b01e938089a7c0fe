#pragma once

// Building blocks of the screens' button lists (registry, agenda, calendar).

class QBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace listas_ui {

// A flat list button. Its fill, white text and height come from the stylesheet rules for its
// `item_lista` kind (one shared stylesheet: a stylesheet of its own on each of thousands of
// buttons made filling a list take seconds); the fixed height holds without a stylesheet too.
QPushButton* botao_plano(const QString& texto, int altura, const char* tipo, QWidget* pai);

// Empties a list container and returns its box layout (created when missing). The widgets
// are hidden now and deleted once control returns to the event loop, so a button may safely
// empty the list it sits in; they are not taken out of their parent one by one, which walks
// the window's focus chain for each and made a list of thousands of patients take seconds.
QBoxLayout* esvaziar(QWidget* container);

}  // namespace listas_ui
