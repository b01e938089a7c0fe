#pragma once

#include "calculadora/linha_lista.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QScrollArea;

namespace calculadora {

// The rows of the result list and of the search list (every procedure of the catalogue for
// an empty search) in a container inside a scroll area. The container gets the height of the
// whole column of rows, but only the rows in view (and one more on each side) exist as
// widgets; scrolling hands the same few rows to the entries that come into view. Each row is
// measured as it would be laid out (its text wrapped at the row's width, by a row that is
// never shown), so the column is exactly as tall as one holding every row. A row's button is
// a real button with its entry's name, so a click, Tab from row to row and assistive
// technology reach it as before; moving the focus past the last row in view scrolls the list.
class ListaLinhas : public QObject {
    Q_OBJECT
public:
    struct Entrada {
        QString texto;
        QString icone;        // full path of the button's picture
        QString nome_botao;   // the button's accessible name
        std::function<void()> acao;
    };
    // Makes a new row (for a first entry's text and icon) inside the container.
    using FabricaLinha = std::function<LinhaLista*(const Entrada& entrada, QWidget* container)>;

    // Attaches to `container` (its parent) once; later calls return the same list.
    static ListaLinhas* de(QWidget* container, FabricaLinha fabrica);

    // Replaces every entry; the view stays where it was as far as the new list reaches.
    void definir(QList<Entrada> entradas);
    int quantidade() const { return static_cast<int>(m_entradas.size()); }
    const Entrada& entrada(int i) const { return m_entradas.at(i); }
    // The row that shows entry `i` now, scrolling to it when needed; nullptr when out of range.
    LinhaLista* linha_da_entrada(int i);
    // Top of entry `i` in the container (entry quantidade() gives the column's height).
    int topo(int i) const { return m_topos.at(static_cast<size_t>(i)); }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    ListaLinhas(QWidget* container, FabricaLinha fabrica);
    // Heights of every entry at the container's width (texts already measured at this width
    // are not measured again).
    void medir();
    void atualizar();
    void mostrar_entrada(int i);
    int entrada_em(int y) const;
    LinhaLista* nova_linha(const Entrada& modelo);

    QWidget* m_container;
    QScrollArea* m_area = nullptr;
    FabricaLinha m_fabrica;
    QList<Entrada> m_entradas;
    std::vector<int> m_topos{0};
    int m_largura = -1;               // width the heights below were measured at
    QHash<QString, int> m_alturas;    // row height by text, at m_largura
    QPointer<LinhaLista> m_medidor;   // a row never shown, used to measure texts
    QList<LinhaLista*> m_linhas;      // rows handed out to the entries in view
};

}  // namespace calculadora
