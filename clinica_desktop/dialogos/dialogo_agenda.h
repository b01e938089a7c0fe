#pragma once

// The modal of one patient's appointments ("Abrir agenda" on the agenda screen): the title
// "Agendamentos de {slug}" over the list `ag_modal_list` of the appointments, one label per
// line ("05/03/25  14:30"), or "(Sem agendamentos para este paciente)" when there is none,
// and "Fechar". It is a popup (object name `AgendaModal`): a click outside closes it, and it is
// deleted when it closes.

#include <QFrame>
#include <QString>
#include <QStringList>
#include <memory>

namespace Ui {
class AgendaModal;
}

namespace dialogos {

class DialogoAgenda : public QFrame {
    Q_OBJECT

public:
    // `paciente` is the slug the title names; `linhas` the appointment lines in order.
    DialogoAgenda(QWidget* janela, const QString& paciente, const QStringList& linhas);
    ~DialogoAgenda() override;

    // Shows it over the middle of the window when the window is shown.
    void abrir();

private:
    std::unique_ptr<Ui::AgendaModal> m_ui;
};

}  // namespace dialogos
