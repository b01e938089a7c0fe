#pragma once

// The patient form ("fichapage", layout kv/fichapage.ui): opening a stored record, saving the
// form into the record it shows, and clearing it.
//
// The form edits one record whole: "Abrir ficha" (registry, agenda, chart) fills it with what
// is stored, and its save goes into that record. A name typed for a new patient that another
// patient already has offers that patient's record first. Before a save the user is asked
// when it would empty stored fields, rename the opened patient, or keep a CPF whose check
// digits are wrong; a record gone from a folder that still holds the patient's files is made
// again only when the user says so.

#include "clinica_desktop/core/json_io.h"

#include <QObject>
#include <QString>
#include <functional>

namespace storage {
struct CamposFicha;
}

namespace telas {

class Contexto;

class TelaFicha : public QObject {
    Q_OBJECT
public:
    explicit TelaFicha(Contexto& ctx, QObject* parent = nullptr);

    // "Abrir ficha" from the registry ("cadastros", the default), the agenda ("agenda") or the
    // chart ("odonto"): the form shows that screen's patient's record.
    void abrir(const QString& origem);
    void salvar();
    void limpar();
    // The record the form shows (its folder), opened or saved; empty for a new patient.
    const QString& aberta() const { return m_aberta; }

signals:
    // A save went into the patient of folder `pasta` (the other screens show the saved name).
    void paciente_salvo(const QString& pasta);

private:
    template <typename T>
    T* widget(const QString& id) const;
    // The form shows `ficha` (a stored record), with what `por_cima` holds typed over it.
    void preencher(const core::Json& ficha, const storage::CamposFicha& por_cima);
    // "Ficha de <patient>" or "Novo paciente" over the form.
    void mostrar_aberta();
    storage::CamposFicha campos_digitados() const;
    // A yes/no question of the form; `se_sim` runs once it is gone and answered with `sim`.
    void perguntar(const QString& nome, const QString& texto, const QString& sim, const QString& nao,
                   std::function<void()> se_sim);
    // The questions before a save, from `etapa` on, then the save into `pasta` (empty: the
    // name's folder); `guardada` is the record as the form opened it.
    void confirmar_e_gravar(const storage::CamposFicha& campos, const QString& pasta, const core::Json& guardada,
                            int etapa = 0);
    void gravar(const storage::CamposFicha& campos, const QString& pasta, bool recriar = false);

    Contexto& m_ctx;
    QString m_aberta;
};

}  // namespace telas
