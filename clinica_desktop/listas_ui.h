#pragma once

// Building blocks of the screens' button lists (registry, agenda, calendar).

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QPushButton;
class QScrollArea;
class QString;
class QWidget;

namespace listas_ui {

// A flat list button. Its fill, white text and height come from the stylesheet rules for its
// `item_lista` kind (one shared stylesheet: a stylesheet of its own on each of thousands of
// buttons made filling a list take seconds); the fixed height holds without a stylesheet too.
QPushButton* botao_plano(const QString& texto, int altura, const char* tipo, QWidget* pai);

// Empties a list container and returns its box layout (created when missing). The widgets
// are hidden now and deleted once control returns to the event loop, so a button may safely
// empty the list it sits in; they are not taken out of their parent one by one, which walks
// the window's focus chain for each and made a list of thousands of patients take seconds.
QBoxLayout* esvaziar(QWidget* container);

// A list of thousands of entries (every patient of the data folder) shown as flat buttons
// in a container inside a scroll area. The container gets the height of the whole list, but
// only the entries in view (and one more on each side) exist as buttons; scrolling hands the
// same few buttons to the entries that come into view. Each entry is a real button with its
// text as name, so a click, the keyboard (Tab, the arrow keys, Home/End, Page Up/Down, space)
// and assistive technology reach it as before; moving the focus past the last entry in view
// scrolls the list. Filling 10,000 entries costs about as much as filling 20.
// Two dynamic properties of the scroll area, set in the layout file, fit a narrow column:
// `largura_maxima_lista` (pixels) lets the column widen for the longest name up to that
// width; `encurtar_nomes` (true) shows a name wider than the column ending in "…" (whole in
// its tooltip and accessible name) instead of scrolling the list sideways.
class ListaVirtual : public QObject {
    Q_OBJECT
public:
    using Acao = std::function<void(const QString& texto)>;

    // Attaches to `container` (its parent) once; later calls return the same list.
    static ListaVirtual* de(QWidget* container, int altura, const char* tipo, Acao acao);

    // Replaces every entry and goes back to the top of the list. With `chaves` (one per
    // entry), a click hands the entry's key to the action instead of its text: the list shows
    // patients' names and acts on their folders.
    void definir(const QStringList& textos, const QStringList& chaves = {});
    const QStringList& textos() const { return m_textos; }
    // The key of entry `i` (its text when the list has no keys).
    QString chave(int i) const;
    // The button that shows entry `i` now, creating it (and scrolling to it) when needed.
    QPushButton* botao_da_entrada(int i);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    ListaVirtual(QWidget* container, int altura, const char* tipo, Acao acao);
    void atualizar();
    void mostrar_entrada(int i);
    int passo() const { return m_altura + m_espaco; }
    QPushButton* botao_para(int i);

    QWidget* m_container;
    QScrollArea* m_area = nullptr;
    int m_altura;
    int m_espaco = 0;
    // Widest the column grows for a long name (0: it keeps the width its layout gives it).
    int m_largura_maxima = 0;
    // Whether a name wider than the column ends in "…" instead of scrolling sideways.
    bool m_encurtar = false;
    QString m_tipo;
    Acao m_acao;
    QStringList m_textos;
    QStringList m_chaves;
    // Buttons handed out to the entries in view: entry i uses m_botoes[i % size].
    QList<QPushButton*> m_botoes;
};

}  // namespace listas_ui
