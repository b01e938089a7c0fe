#pragma once

// The chart's annotations as a list model: one row per annotation, in order, with the text
// the list shows and whether the row is the selected one. The annotations and the selection
// stay where the program keeps them; the model reads them, so it never holds a copy.

#include "clinica_desktop/core/json_io.h"

#include <QAbstractListModel>
#include <QHash>
#include <optional>

// "ts | Modo | Dente N: texto", from what the annotation has (a missing key shows as empty).
QString texto_marcacao(const core::Json& marcacao);

// How many annotations each tooth code has on the chart (the codes of both arches and both
// modes never overlap, so the code alone tells the tooth). Entries that are not objects or
// have no text `dente` are not counted.
QHash<QString, int> anotacoes_por_dente(const core::Json& marcacoes);
// "1 anotação", "3 anotações".
QString texto_anotacoes(int n);

class ModeloMarcacoes : public QAbstractListModel {
    Q_OBJECT
public:
    // True for the selected row.
    static constexpr int SelecionadaRole = Qt::UserRole + 1;

    ModeloMarcacoes(const core::Json& marcacoes, const std::optional<int>& selecionada, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;

    // The annotations changed (added, removed, loaded): every row is read again.
    void recarregar();
    // Only the selection changed: the rows are redrawn where they are.
    void selecao_alterada();

private:
    const core::Json& m_marcacoes;
    const std::optional<int>& m_selecionada;
};
