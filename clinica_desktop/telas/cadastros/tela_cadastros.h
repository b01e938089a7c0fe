#pragma once

// The patient registry ("cadastrospage", layout kv/cadastrospage.ui): the search by name or
// CPF, the chosen patient's chart records, the export of one record to the odontogram PDF, the
// patient's folder, and the footer with the clinic's identity.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace telas {

class Contexto;

class TelaCadastros : public QObject {
    Q_OBJECT
public:
    explicit TelaCadastros(Contexto& ctx, QObject* parent = nullptr);

    void buscar();
    void limpar();
    void abrir_pasta();
    // Chooses the patient of folder `pasta`: the label, the alert line, the chart records.
    void selecionar_paciente(const QString& pasta);
    // The odontogram PDF of the chart record `json_path`, opened with the system's viewer.
    void exportar_pdf(const QString& json_path);
    // When the screen comes into view: without a search typed, the list shows every patient
    // (after a start or a restore it would look as if they were gone); the chosen patient's
    // label follows a change of name made on the form.
    void ao_mostrar();

    // The footer: filled from the settings and the logo; filled again when the screen is built
    // and they changed since (cheap otherwise: the files' sizes and times are compared); the
    // settings only read to report them when unreadable (at start, before the screen is built).
    void aplicar_rodape();
    void rodape_se_construido();
    void verificar_rodape() const;

    // Tests: runs with the PNG the PDF is made from, before it is made.
    std::function<void(const QString& png)> _antes_do_pdf;

private:
    // inp_nome_busca, inp_cpf_busca, lista_pacientes, lista_jsons, lbl_paciente_selecionado,
    // each nullptr when absent.
    std::array<QWidget*, 5> widgets() const;
    void preencher_lista(const QStringList& pastas);
    // The settings file and the logo the footer shows.
    std::pair<QString, QString> arquivos_rodape() const;
    void relatar_falha_rodape(const std::exception& e) const;

    Contexto& m_ctx;
    // The settings files as the footer last showed them (empty: fill again), and the last
    // failure it reported (so one unreadable file is reported once, not at every look).
    QString m_rodape_assinatura;
    mutable QString m_rodape_falha;
};

}  // namespace telas
