#pragma once

#include "comum/botoes.h"
#include "comum/theme.h"

#include <QLabel>
#include <QWidget>

namespace calculadora {

// One row of the result list and of the search list: the procedure's description in a
// wrapped label, then an icon button (remove or add).
//
// The label takes 85 % of the row's stretchable width (what is left once the side padding,
// the spacing and the fixed-width button are taken); the rest stays empty at the right.
// The label's height is set by the code to the height of its wrapped text, and the row is
// made tall enough for it, so a long description is never cut.
class LinhaLista : public QWidget {
    Q_OBJECT
public:
    // `largura_inicial` is the width the row is expected to get (its container's), used to
    // size the label before the row is first laid out.
    LinhaLista(const QString& texto, const QString& icone, const comum::Theme& theme,
               int largura_inicial, QWidget* parent = nullptr);

    QLabel* rotulo() const { return m_rotulo; }
    comum::ImageButton* botao() const { return m_botao; }

    // The stylesheet rule of the rows' labels, for the window's stylesheet.
    static QString estilo_rotulos(int corpo);

    // Label width for a row `largura` pixels wide.
    int largura_rotulo(int largura) const;

    // Sets the label's height to that of its text wrapped at the label's width, and grows or
    // shrinks the row to hold it.
    void ajustar_altura_rotulo();

    // Shows another entry in this row: its text and icon, measured again.
    void mostrar(const QString& texto, const QString& icone);
    // The height this row takes, `largura` pixels wide, to show `texto` (its label is used to
    // measure it: the row is meant to be one that is never shown).
    int altura_para(const QString& texto, int largura);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void definir_icone(const QString& icone);
    void posicionar();
    int altura_texto(int largura_rotulo) const;
    int altura_linha_para(int altura_rotulo) const;

    QLabel* m_rotulo;
    comum::ImageButton* m_botao;
    int m_padding;
    int m_spacing;
    int m_icone;
    int m_extra;  // 10 dp around the label's text
    int m_corpo;  // body text size
    int m_altura_rotulo = 0;
    int m_largura_medida = -1;  // label width m_altura_rotulo was measured at
};

}  // namespace calculadora
