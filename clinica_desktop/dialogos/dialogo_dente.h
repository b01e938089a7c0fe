#pragma once

// The tooth popup: what was done to one tooth, and whether the chart's picture is exported
// without its markers. Modal over the window; "Salvar" hands the text and the box over with
// the signal `salvo` and closes it, "Cancelar" only closes it.
//
// Both buttons are 44 px high. Each carries its own min-height and max-height in its style
// (dialogo_dente.ui), else the stylesheet's minimum would decide the height; the outlined
// "Cancelar" has 42 px because its 1 px border counts on top of it.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class DialogoDente;
}

namespace dialogos {

class DialogoDente : public QDialog {
    Q_OBJECT

public:
    // `exportar` is the box's starting state.
    DialogoDente(QWidget* janela, const QString& codigo, bool exportar);
    ~DialogoDente() override;

    // Opens it over the middle of the window, the text input with the focus.
    void abrir();

Q_SIGNALS:
    // The text with blanks at both ends removed (maybe empty), and the box's state.
    void salvo(const QString& texto, bool exportar);

private:
    std::unique_ptr<Ui::DialogoDente> m_ui;
};

}  // namespace dialogos
