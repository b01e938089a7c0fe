/*
 * Turns the JSON array of annotations into list rows, and counts them by tooth. The model builds
 * each row's text when the view asks for it, so the array has to be changed first and the view
 * told afterwards: recarregar() when the rows changed, selecao_alterada() when only the selection
 * did. The array and the selection are held by reference and must outlive the model.
 */
#include "clinica_desktop/modelo_marcacoes.h"

#include <QColor>
#include <QDateTime>

namespace {

// "adulto" -> "Adulto", "INFANTIL" -> "Infantil".
QString capitalizar(const QString& s) {
    if (s.isEmpty()) return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

// "2024-03-15T14:25:01" -> "15/03/2024 14:25"; any other text as it is.
QString quando(const QString& ts) {
    // The pattern must match in full: "2024-03-15T14:25", without seconds, is returned unchanged.
    const QDateTime t = QDateTime::fromString(ts.trimmed(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : ts;
}

}  // namespace

QString texto_marcacao(const core::Json& m) {
    // All four values go in through one arg() call, so a "%1" typed in an annotation is shown as
    // it is and not replaced.
    return QStringLiteral("%1 | %2 | Dente %3: %4")
        .arg(quando(core::texto_json(m, "ts")), capitalizar(core::texto_json(m, "modo")), core::texto_json(m, "dente"),
             core::texto_json(m, "texto"));
}

QHash<QString, int> anotacoes_por_dente(const core::Json& marcacoes) {
    QHash<QString, int> n;
    if (!marcacoes.is_array()) return n;
    for (const core::Json& m : marcacoes) {
        if (!m.is_object()) continue;
        const auto d = m.find("dente");
        if (d == m.end() || !d->is_string()) continue;
        // Codes are trimmed, so "11" and " 11 " share a count. A code met for the first time
        // starts at 0.
        ++n[core::qs(d->get<std::string>()).trimmed()];
    }
    return n;
}

QString texto_anotacoes(int n) {
    return n == 1 ? QStringLiteral("1 anotação") : QStringLiteral("%1 anotações").arg(n);
}

ModeloMarcacoes::ModeloMarcacoes(const core::Json& marcacoes, const std::optional<int>& selecionada, QObject* parent)
    : QAbstractListModel(parent), m_marcacoes(marcacoes), m_selecionada(selecionada) {}

// A list has no child rows, so a valid parent gives 0, as does JSON that isn't an array.
int ModeloMarcacoes::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_marcacoes.is_array()) return 0;
    return static_cast<int>(m_marcacoes.size());
}

QVariant ModeloMarcacoes::data(const QModelIndex& indice, int papel) const {
    const int linha = indice.row();
    // The array may already be shorter than the view believes, so the row is checked against its
    // present size.
    if (!indice.isValid() || linha < 0 || linha >= rowCount()) return {};
    const bool selecionada = m_selecionada && *m_selecionada == linha;
    switch (papel) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            // One line only: line breaks of the annotation are shown as spaces.
            QString texto = texto_marcacao(m_marcacoes[static_cast<size_t>(linha)]);
            texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return texto;
        }
        case Qt::ToolTipRole:
            // The tooltip keeps the line breaks that the row replaces.
            return texto_marcacao(m_marcacoes[static_cast<size_t>(linha)]);
        case Qt::BackgroundRole:
            // Blue for the selected row, dark grey for the others.
            return selecionada ? QColor(0, 77, 179) : QColor(38, 38, 38);
        case Qt::ForegroundRole:
            return QColor(Qt::white);
        case SelecionadaRole:
            return selecionada;
        default:
            return {};
    }
}

void ModeloMarcacoes::recarregar() {
    // The array has already changed by now, so an empty reset is enough to make views ask again.
    beginResetModel();
    endResetModel();
}

void ModeloMarcacoes::selecao_alterada() {
    const int n = rowCount();
    // Without rows index(n - 1) would be invalid, hence the test.
    if (n > 0) emit dataChanged(index(0), index(n - 1), {Qt::BackgroundRole, SelecionadaRole});
}

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_modelo_marcacoes.cpp"
