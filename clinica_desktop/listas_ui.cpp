#include "clinica_desktop/listas_ui.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace listas_ui {

QPushButton* botao_plano(const QString& texto, int altura, const char* tipo, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setFlat(true);
    b->setFixedHeight(altura);
    b->setAccessibleName(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("item_lista", QString::fromLatin1(tipo));
    return b;
}

QBoxLayout* esvaziar(QWidget* container) {
    auto* lay = qobject_cast<QBoxLayout*>(container->layout());
    if (!lay) {
        delete container->layout();
        lay = new QVBoxLayout(container);
        lay->setContentsMargins(0, 0, 0, 0);
    }
    while (QLayoutItem* item = lay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setObjectName(QString());  // no longer found by its id
            w->deleteLater();
        }
        delete item;
    }
    return lay;
}

namespace {

// Height assumed for a list that has not been laid out yet (hidden screen): enough rows for
// a full-height window, so the first entries are there when it is shown.
constexpr int kAlturaSemTela = 1200;
const char* const kPropEntrada = "entrada_lista";

// `texto` as it fits the button's text area: whole, or shortened with "…".
QString texto_cabe(QPushButton* b, const QString& texto) {
    b->ensurePolished();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = texto;
    opt.features |= QStyleOptionButton::Flat;
    const int area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    const QFontMetrics fm(b->font());
    if (area <= 0 || fm.horizontalAdvance(texto) <= area) return texto;
    // A namesake's label ("José Silva — nasc. 03/04/2011"): what tells them apart stays whole,
    // and the name is shortened instead, down to its first letter.
    const qsizetype traco = texto.lastIndexOf(QStringLiteral(" — "));
    if (traco > 0) {
        const QString resto = texto.mid(traco);
        const int sobra = area - fm.horizontalAdvance(resto);
        if (sobra >= fm.horizontalAdvance(QStringLiteral("J…")))
            return fm.elidedText(texto.left(traco), Qt::ElideRight, sobra) + resto;
    }
    return fm.elidedText(texto, Qt::ElideRight, area);
}

}  // namespace

ListaVirtual::ListaVirtual(QWidget* container, int altura, const char* tipo, Acao acao)
    : QObject(container), m_container(container), m_altura(altura), m_tipo(QString::fromLatin1(tipo)),
      m_acao(std::move(acao)) {
    setObjectName(QStringLiteral("lista_virtual"));
    for (QWidget* p = container->parentWidget(); p; p = p->parentWidget()) {
        if ((m_area = qobject_cast<QScrollArea*>(p))) break;
    }
    // The entries keep the spacing and side margins the layout file gives the container.
    int esquerda = 0, direita = 0;
    if (auto* lay = qobject_cast<QBoxLayout*>(container->layout())) {
        m_espaco = std::max(0, lay->spacing());
        const QMargins m = lay->contentsMargins();
        esquerda = m.left();
        direita = m.right();
    }
    container->setProperty("margem_esquerda_lista", esquerda);
    container->setProperty("margem_direita_lista", direita);
    container->installEventFilter(this);
    // Set by the layout file on the scroll area (see definir and atualizar).
    if (m_area) {
        m_largura_maxima = std::max(0, m_area->property("largura_maxima_lista").toInt());
        m_encurtar = m_area->property("encurtar_nomes").toBool();
    }
    if (m_area) {
        m_area->viewport()->installEventFilter(this);
        connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { atualizar(); });
    }
}

ListaVirtual* ListaVirtual::de(QWidget* container, int altura, const char* tipo, Acao acao) {
    if (auto* l = container->findChild<ListaVirtual*>(QStringLiteral("lista_virtual"), Qt::FindDirectChildrenOnly))
        return l;
    // Whatever the container held before (the layout file's spacer stays) goes.
    return new ListaVirtual(container, altura, tipo, std::move(acao));
}

QString ListaVirtual::chave(int i) const {
    if (i < 0 || i >= m_textos.size()) return {};
    return m_chaves.isEmpty() ? m_textos.at(i) : m_chaves.at(i);
}

void ListaVirtual::definir(const QStringList& textos, const QStringList& chaves) {
    m_textos = textos;
    m_chaves = chaves.size() == textos.size() ? chaves : QStringList();
    const auto n = static_cast<int>(m_textos.size());
    m_container->setMinimumHeight(n > 0 ? n * passo() - m_espaco : 0);
    // As wide as the widest entry's button, as a layout holding every button was: a long name
    // widens the column instead of being cut.
    int largura = 0;
    if (n > 0) {
        if (m_botoes.isEmpty()) atualizar();
        QPushButton* modelo = m_botoes.value(0);
        if (modelo) {
            modelo->ensurePolished();
            const QFontMetrics fm(modelo->font());
            // Measuring every text is slow (each is shaped): an estimate from the advance of
            // each character, measured once, picks the few widest, which are then measured.
            QHash<QChar, int> avanco;
            std::vector<int> estimada(m_textos.size());
            int maior_estimada = 0;
            for (qsizetype i = 0; i < m_textos.size(); ++i) {
                int w = 0;
                for (const QChar c : m_textos.at(i)) {
                    auto it = avanco.constFind(c);
                    if (it == avanco.constEnd()) it = avanco.insert(c, fm.horizontalAdvance(c));
                    w += *it;
                }
                estimada[static_cast<size_t>(i)] = w;
                maior_estimada = std::max(maior_estimada, w);
            }
            qsizetype mais_larga = 0;
            int maior = -1;
            for (qsizetype i = 0; i < m_textos.size(); ++i) {
                if (estimada[static_cast<size_t>(i)] * 100 < maior_estimada * 97) continue;
                const int w = fm.horizontalAdvance(m_textos.at(i));
                if (w > maior) {
                    maior = w;
                    mais_larga = i;
                }
            }
            // The button's own size hint for that text adds its padding and frame.
            const QString antes = modelo->text();
            modelo->setText(m_textos.at(mais_larga));
            largura = modelo->sizeHint().width() + m_container->property("margem_esquerda_lista").toInt() +
                      m_container->property("margem_direita_lista").toInt();
            modelo->setText(antes);
        }
    }
    // The column widens for a long name up to the width its layout file allows; a name wider
    // still scrolls sideways, or, in a list that shortens names, ends in "…".
    if (m_area && m_largura_maxima > 0) {
        const int bordas = 2 * m_area->frameWidth() + m_area->verticalScrollBar()->sizeHint().width();
        m_area->setMinimumWidth(std::min(largura + bordas, m_largura_maxima));
    }
    m_container->setMinimumWidth(m_encurtar ? 0 : largura);
    if (m_area) m_area->verticalScrollBar()->setValue(0);
    atualizar();
}

QPushButton* ListaVirtual::botao_para(int i) {
    if (m_botoes.isEmpty()) return nullptr;
    return m_botoes.at(i % static_cast<int>(m_botoes.size()));
}

void ListaVirtual::atualizar() {
    const auto n = static_cast<int>(m_textos.size());
    int topo = 0;
    int altura_vista = m_container->height();
    if (m_area) {
        topo = m_area->verticalScrollBar()->value();
        altura_vista = m_area->viewport()->height();
    }
    if (!m_container->isVisible()) altura_vista = std::max(altura_vista, kAlturaSemTela);
    const int primeira = std::clamp(topo / passo() - 1, 0, n);
    const int ultima = std::clamp((topo + altura_vista) / passo() + 2, primeira, n);

    // Enough buttons for the entries in view; a larger view (the window grew) adds more.
    while (static_cast<int>(m_botoes.size()) < ultima - primeira) {
        QPushButton* b = botao_plano(QString(), m_altura, m_tipo.toLatin1().constData(), m_container);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, b] {
            const int i = b->property(kPropEntrada).toInt();
            if (i >= 0 && i < m_textos.size() && m_acao) m_acao(chave(i));
        });
        m_botoes.append(b);
    }

    const int esquerda = m_container->property("margem_esquerda_lista").toInt();
    const int largura = std::max(0, m_container->width() - esquerda -
                                        m_container->property("margem_direita_lista").toInt());
    QList<bool> usado(m_botoes.size(), false);
    QPushButton* anterior = nullptr;
    for (int i = primeira; i < ultima; ++i) {
        const int k = i % static_cast<int>(m_botoes.size());
        QPushButton* b = m_botoes.at(k);
        usado[k] = true;
        const QString& texto = m_textos.at(i);
        b->setProperty(kPropEntrada, i);
        b->setProperty("chave", chave(i));
        b->setGeometry(esquerda, i * passo(), largura, m_altura);
        // Shortened only once the list is laid out on screen (a hidden list has no width yet).
        const QString mostrado = m_encurtar && m_container->isVisible() ? texto_cabe(b, texto) : texto;
        if (b->text() != mostrado || b->accessibleName() != texto) {
            b->setText(mostrado);
            b->setAccessibleName(texto);
            b->setToolTip(mostrado != texto ? texto : QString());
        }
        if (b->isHidden()) b->show();
        // Tab goes from entry to entry in the list's order, whichever buttons show them.
        if (anterior) QWidget::setTabOrder(anterior, b);
        anterior = b;
    }
    for (qsizetype k = 0; k < m_botoes.size(); ++k) {
        if (!usado.at(k) && !m_botoes.at(k)->isHidden()) {
            m_botoes.at(k)->hide();
            m_botoes.at(k)->setProperty(kPropEntrada, -1);
        }
    }
}

void ListaVirtual::mostrar_entrada(int i) {
    if (!m_area) return;
    QScrollBar* barra = m_area->verticalScrollBar();
    const int y = i * passo();
    const int vista = m_area->viewport()->height();
    if (y < barra->value()) barra->setValue(y);
    else if (y + m_altura > barra->value() + vista) barra->setValue(y + m_altura - vista);
    atualizar();
}

QPushButton* ListaVirtual::botao_da_entrada(int i) {
    if (i < 0 || i >= m_textos.size()) return nullptr;
    mostrar_entrada(i);
    QPushButton* b = botao_para(i);
    return b && b->property(kPropEntrada).toInt() == i ? b : nullptr;
}

bool ListaVirtual::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::Resize && (obj == m_container || (m_area && obj == m_area->viewport()))) {
        atualizar();
    } else if (ev->type() == QEvent::Show && obj == m_container) {
        atualizar();
    } else if (ev->type() == QEvent::FocusIn) {
        // The entry that takes the focus (by Tab from the one before it) comes into view.
        if (auto* b = qobject_cast<QPushButton*>(obj)) {
            const int i = b->property(kPropEntrada).toInt();
            if (i >= 0) mostrar_entrada(i);
        }
    } else if (ev->type() == QEvent::KeyPress) {
        auto* b = qobject_cast<QPushButton*>(obj);
        const int i = b ? b->property(kPropEntrada).toInt() : -1;
        if (i < 0) return false;
        const int por_pagina = std::max(1, (m_area ? m_area->viewport()->height() : m_container->height()) / passo());
        const auto n = static_cast<int>(m_textos.size());
        int alvo = -1;
        switch (static_cast<QKeyEvent*>(ev)->key()) {
            case Qt::Key_Down: alvo = i + 1; break;
            case Qt::Key_Up: alvo = i - 1; break;
            case Qt::Key_PageDown: alvo = std::min(n - 1, i + por_pagina); break;
            case Qt::Key_PageUp: alvo = std::max(0, i - por_pagina); break;
            case Qt::Key_Home: alvo = 0; break;
            case Qt::Key_End: alvo = n - 1; break;
            default: return false;
        }
        if (QPushButton* proximo = botao_da_entrada(alvo)) proximo->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

}  // namespace listas_ui

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_listas_ui.cpp"
