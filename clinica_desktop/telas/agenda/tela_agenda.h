#pragma once

// The agenda ("agendapage", layout kv/agendapage.ui): the month's calendar with each day's
// count, the chosen day's appointments of every patient, the patient search, the booking of
// the patient the screen shows (with the double-booking question), and the chosen
// appointment's confirmation (WhatsApp, the "confirmado" mark), cancelling and moving.
// The agenda's chosen patient is the shell's slot (`_ag_paciente_sel`), read and set through
// the Contexto.

#include "clinica_desktop/core/json_io.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace indice_agenda {
class Indice;
}

namespace telas {

class Contexto;

class TelaAgenda : public QObject {
    Q_OBJECT
public:
    explicit TelaAgenda(Contexto& ctx, QObject* parent = nullptr);

    // Once the screen is built: today's month, the day list, the inputs' checks.
    void preparar();
    // Draws the month `_mes`/`_ano` into ag_grid_cal and its title into ag_lbl_mes_ano; the
    // days with appointments carry their count.
    void desenhar_calendario();
    void mudar_mes(int delta);
    void clicar_dia(int dia);
    // The hour and minute inputs: digits only, up to `n`; completed when the focus leaves.
    void limitar_digitos(QWidget* widget, int n);
    void ao_focar_hora(QWidget* widget, bool focus);
    // "HH:MM" from the hour and minute inputs (empty when the inputs are missing).
    QString hora_digitada();

    void buscar_paciente(const QString& termo);
    void escolher_paciente(const QString& slug);
    void limpar_selecao();
    // The label, the alert line and the buttons follow the agenda's chosen patient.
    void mostrar_selecao();
    // The chosen patient's appointments in a dialog.
    void mostrar_agenda();
    void salvar_agendamento(const QString& data_str, const QString& hora_str, const QString& obs);

    // The appointment chosen in the day list.
    void confirmar_whatsapp();
    void alternar_confirmado();
    void remarcar_selecionado();
    void cancelar_selecionado();

    // The month shown (unset until the screen is first built) and the day whose appointments
    // the day list shows (invalid until a day is chosen); tests set them.
    std::optional<int> _mes;
    std::optional<int> _ano;
    QDate _dia_lista;

private:
    template <typename T>
    T* widget(const QString& id) const;
    // The patients and appointments: read again when `ler`, else as last read.
    const indice_agenda::Indice& indice(bool ler);
    // Nobody chosen here: the registry's patient, else the chart's, when the screen comes into view.
    void adotar_paciente();
    void anexar_na_ficha(const QString& paciente_slug, const core::Json& item);
    void gravar_agendamento(const QString& paciente, const QDate& data, const QString& hora, const QString& obs);
    void desenhar_marcas(bool ler = true);
    void desenhar_lista_dia(bool ler = true);
    void marcar_dia_escolhido();
    void atualizar_acoes_dia();
    // Changes, under the record's lock, the appointment found again by day, time and note;
    // returns it as it was. Raises ConsultaAusente when it is no longer there.
    core::Json alterar_consulta(const QString& slug, const QDate& data, const QString& hora, const QString& obs,
                                const std::function<void(core::Json& lista, int pos)>& mudar);
    void remarcar(QPointer<QWidget> dialogo, const QString& slug, const QDate& data, const QString& hora,
                  const QString& obs, const QString& nova_data, const QString& nova_hora);

    Contexto& m_ctx;
    // "Limpar seleção" or a new search: nobody is taken from another screen until a choice here.
    bool m_selecao_limpa = false;
    // The chosen patient was taken from another screen (and may be replaced by its next one).
    bool m_sel_adotada = false;
    // The month's marks wait for the screen to come into view.
    bool m_marcas_pendentes = false;
};

}  // namespace telas
