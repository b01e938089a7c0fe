#pragma once

#include <QList>
#include <QString>

namespace comum {

// One procedure: its description and its amount in reais. Catalogue rows and budget
// entries have this same shape.
struct ItemProcedimento {
    QString descricao;
    double valor = 0.0;

    friend bool operator==(const ItemProcedimento&, const ItemProcedimento&) = default;
};

// Description given to an entry added by a price that no catalogue row has.
inline const QString TEXTO_NAO_IDENTIFICADO = QStringLiteral("Procedimento não identificado");
// Answer of the name lookup when no row has a price close to the one asked.
inline const QString TEXTO_NAO_ENCONTRADO = QStringLiteral("Procedimento não encontrado");

// The fixed catalogue of dental procedures with their reference prices, in catalogue order.
// Built once, never changed.
const QList<ItemProcedimento>& procedimentos();

// Name of the first row whose price is exactly `valor`, else TEXTO_NAO_IDENTIFICADO.
// Used when a specialty page adds a procedure by its price.
QString descricao_por_preco(double valor);

// Name of the last row whose price lies strictly within 0.001 of `valor`, else
// TEXTO_NAO_ENCONTRADO. The tolerance only absorbs representation error: no two prices
// of the catalogue are that close.
QString nome_por_valor(double valor);

// Rows whose lower-cased name contains the lower-cased term, in catalogue order. The term
// is neither trimmed nor stripped of accents; an empty term matches every row.
QList<ItemProcedimento> filtrar_procedimentos(const QString& termo);

}  // namespace comum
