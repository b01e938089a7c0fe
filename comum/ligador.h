#pragma once

#include <QString>
#include <QVariantList>

class QObject;
class QWidget;

namespace comum {

// The layout contract. A control in a .ui file names the operation it calls through
// dynamic properties:
//   acao         name of the operation (a slot or Q_INVOKABLE of the target object)
//   acao_args    its arguments, separated by "|": a literal text ("agendapage", "-1"),
//                "#id" for the current value of the widget `id` of the same screen,
//                "&id" for the widget `id` itself, "@" for the value the event carries
//   acao_evento  the event that triggers it; by default "on_release" for ImageButton and
//                LabelButton, "clicked" for buttons, "returnPressed" for text inputs,
//                "toggled" for check boxes, "currentTextChanged" for drop-downs.
//                Others: "textChanged", "editingFinished".
// Each argument is converted to the parameter type of the operation.
//
// Connects every such control under `raiz` to `alvo`, once per control however often it
// is called. Returns the number of controls connected by this call.
int ligar_acoes(QWidget* raiz, QObject* alvo);

// Calls the operation `nome` of `alvo` with `args` converted to its parameter types.
// Returns false (and prints why) when no operation of that name takes that many arguments.
bool invocar(QObject* alvo, const QString& nome, const QVariantList& args);

// The value a widget holds: text of inputs and labels, chosen text of drop-downs,
// state of check boxes, number of spin boxes.
QVariant valor_widget(const QWidget* w);

}  // namespace comum
