#include "calculadora/lista_linhas.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace calculadora {

namespace {
// Height of view assumed for a list whose screen has not been shown yet: enough rows exist
// for whoever looks at them before it is shown.
constexpr int kAlturaSemTela = 1000;
// Narrower than this, the container has not been laid out yet.
constexpr int kLarguraMinima = 40;
}  // namespace

ListaLinhas::ListaLinhas(QWidget* container, FabricaLinha fabrica)
    : QObject(container), m_container(container), m_fabrica(std::move(fabrica)) {
    setObjectName(QStringLiteral("lista_linhas"));
    for (QWidget* p = container->parentWidget(); p; p = p->parentWidget()) {
        if ((m_area = qobject_cast<QScrollArea*>(p))) break;
    }
    container->installEventFilter(this);
    if (m_area) {
        m_area->viewport()->installEventFilter(this);
        connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { atualizar(); });
    }
}

ListaLinhas* ListaLinhas::de(QWidget* container, FabricaLinha fabrica) {
    if (auto* l = container->findChild<ListaLinhas*>(QStringLiteral("lista_linhas"), Qt::FindDirectChildrenOnly))
        return l;
    return new ListaLinhas(container, std::move(fabrica));
}

void ListaLinhas::definir(QList<Entrada> entradas) {
    m_entradas = std::move(entradas);
    medir();
    atualizar();
}

void ListaLinhas::medir() {
    int largura = m_container->width();
    if (largura < kLarguraMinima) {
        if (m_area) largura = m_area->viewport()->width();
        if (largura < kLarguraMinima && m_container->window()) largura = m_container->window()->width();
    }
    if (largura != m_largura) {
        m_alturas.clear();
        m_largura = largura;
    }
    if (!m_medidor) {
        m_medidor = m_fabrica(Entrada{}, m_container);
        m_medidor->setObjectName(QStringLiteral("linha_medidora"));
        m_medidor->hide();
    }
    const auto n = static_cast<size_t>(m_entradas.size());
    m_topos.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const QString& texto = m_entradas.at(static_cast<qsizetype>(i)).texto;
        auto it = m_alturas.constFind(texto);
        if (it == m_alturas.constEnd()) it = m_alturas.insert(texto, m_medidor->altura_para(texto, largura));
        m_topos[i + 1] = m_topos[i] + *it;
    }
    m_container->setMinimumHeight(m_topos.back());
}

int ListaLinhas::entrada_em(int y) const {
    const auto it = std::upper_bound(m_topos.begin(), m_topos.end(), y);
    return std::clamp(static_cast<int>(it - m_topos.begin()) - 1, 0, std::max(0, quantidade() - 1));
}

LinhaLista* ListaLinhas::nova_linha(const Entrada& modelo) {
    LinhaLista* linha = m_fabrica(modelo, m_container);
    linha->botao()->installEventFilter(this);
    connect(linha->botao(), &comum::BotaoBase::on_release, this, [this, linha] {
        const int i = linha->property("indice").toInt();
        if (i < 0 || i >= quantidade()) return;
        // A copy: the action may replace the entries (a removal rebuilds the list).
        const std::function<void()> acao = m_entradas.at(i).acao;
        if (acao) acao();
    });
    return linha;
}

void ListaLinhas::atualizar() {
    const int n = quantidade();
    int topo_vista = 0;
    int altura_vista = m_container->height();
    if (m_area) {
        topo_vista = m_area->verticalScrollBar()->value();
        altura_vista = m_area->viewport()->height();
    }
    if (!m_container->isVisible()) altura_vista = std::max(altura_vista, kAlturaSemTela);
    const int primeira = n > 0 ? std::max(0, entrada_em(topo_vista) - 1) : 0;
    const int ultima = n > 0 ? std::min(n, entrada_em(topo_vista + altura_vista) + 2) : 0;

    // Enough rows for the entries in view; a larger view (the window grew) adds more.
    while (static_cast<int>(m_linhas.size()) < ultima - primeira)
        m_linhas.append(nova_linha(m_entradas.at(primeira)));

    QList<bool> usada(m_linhas.size(), false);
    QWidget* anterior = nullptr;
    const int largura = m_container->width() >= kLarguraMinima ? m_container->width() : m_largura;
    for (int i = primeira; i < ultima; ++i) {
        const int k = i % static_cast<int>(m_linhas.size());
        LinhaLista* linha = m_linhas.at(k);
        usada[k] = true;
        const Entrada& e = m_entradas.at(i);
        linha->setProperty("indice", i);
        linha->mostrar(e.texto, e.icone);
        if (linha->rotulo()->accessibleName() != e.texto) linha->rotulo()->setAccessibleName(e.texto);
        if (linha->botao()->accessibleName() != e.nome_botao) linha->botao()->setAccessibleName(e.nome_botao);
        linha->setGeometry(0, topo(i), largura, topo(i + 1) - topo(i));
        if (linha->isHidden()) linha->show();
        // Tab goes from row to row in the list's order, whichever widgets show them.
        if (anterior) QWidget::setTabOrder(anterior, linha->botao());
        anterior = linha->botao();
    }
    for (qsizetype k = 0; k < m_linhas.size(); ++k) {
        if (!usada.at(k)) {
            m_linhas.at(k)->setProperty("indice", -1);
            if (!m_linhas.at(k)->isHidden()) m_linhas.at(k)->hide();
        }
    }
}

void ListaLinhas::mostrar_entrada(int i) {
    if (m_area) {
        QScrollBar* barra = m_area->verticalScrollBar();
        const int vista = m_area->viewport()->height();
        if (topo(i) < barra->value()) barra->setValue(topo(i));
        else if (topo(i + 1) > barra->value() + vista) barra->setValue(topo(i + 1) - vista);
    }
    atualizar();
}

LinhaLista* ListaLinhas::linha_da_entrada(int i) {
    if (i < 0 || i >= quantidade() || m_linhas.isEmpty()) return nullptr;
    mostrar_entrada(i);
    LinhaLista* linha = m_linhas.at(i % static_cast<int>(m_linhas.size()));
    return linha->property("indice").toInt() == i ? linha : nullptr;
}

bool ListaLinhas::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::Resize && obj == m_container) {
        // A new width wraps the texts differently: measure again.
        if (static_cast<QResizeEvent*>(ev)->oldSize().width() != m_container->width()) medir();
        atualizar();
    } else if ((ev->type() == QEvent::Resize && m_area && obj == m_area->viewport()) ||
               (ev->type() == QEvent::Show && obj == m_container)) {
        atualizar();
    } else if (ev->type() == QEvent::FocusIn) {
        // The row that takes the focus (by Tab from the one before it) comes into view.
        for (LinhaLista* linha : std::as_const(m_linhas)) {
            if (linha->botao() != obj) continue;
            const int i = linha->property("indice").toInt();
            if (i >= 0) mostrar_entrada(i);
            break;
        }
    }
    return false;
}

}  // namespace calculadora

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_lista_linhas.cpp"
