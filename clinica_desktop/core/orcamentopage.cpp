/*
 * Shows the running application's cart on the budget screen, as two totals and a list of removable
 * rows. The cart is not kept here: each update reads the application's properties again. Entering
 * the page finds the application through the window's "app" property, connects the add buttons
 * once and writes the totals. A click on an add or remove button rebuilds the list and then
 * rewrites the totals. Without an application, the cart reads as empty and its total as zero.
 */
#include "clinica_desktop/core/orcamentopage.h"

#include "comum/carrinho.h"
#include "comum/log.h"
#include "comum/moeda.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <cmath>

namespace telas {

namespace {

const QString kTabela = QStringLiteral("total_tabela_label");
const QString kPraticado = QStringLiteral("total_praticado_label");

struct Entrada {
    QString nome;
    double valor = 0.0;
};

// Keeps the order of the property, because a row's position is later the index given to
// remover_proc. An item without "descricao" or "valor" still takes its place, with an empty name
// or 0.0, so the indexes stay in step.
QList<Entrada> entradas_de(const QObject* app) {
    QList<Entrada> saida;
    if (!app) return saida;
    for (const QVariant& v : app->property("procedimentos").toList()) {
        const QVariantMap m = v.toMap();
        saida.append({m.value(QStringLiteral("descricao")).toString(), m.value(QStringLiteral("valor")).toDouble()});
    }
    return saida;
}

// A total that is missing, not convertible to a number, NaN or infinite counts as 0.0, so the sums
// below only work with finite values.
double total_de(const QObject* app) {
    if (!app) return 0.0;
    bool ok = false;
    const double t = app->property("total").toDouble(&ok);
    return ok && std::isfinite(t) ? t : 0.0;
}

// Accepts null because findChild gives null when a layout has no such label.
void escrever(QLabel* l, const QString& texto) {
    if (l) l->setText(texto);
}

}  // namespace

void OrcamentoPage::showEvent(QShowEvent* e) {
    // A window restored from the task bar shows the page again without entering it.
    if (!e->spontaneous()) on_pre_enter();
    Tela::showEvent(e);
}

// Runs at each showing, so the application is looked up again each time. A failure there is logged
// and the totals are still written, since that call stands outside the try.
void OrcamentoPage::on_pre_enter() {
    try {
        QWidget* janela = window();
        QObject* app = janela ? janela->property("app").value<QObject*>() : nullptr;
        qvr_app = app;
        comum::log_linha(QStringLiteral("[ORCAMENTO] app conectado: %1")
                             .arg(app ? QStringLiteral("True") : QStringLiteral("False")));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ERRO] Falha ao carregar Quelvara: %1").arg(QString::fromUtf8(e.what())));
    }
    // The mini-app's add buttons change the cart: show the change at once.
    if (!m_botoes_ligados) {
        // Set once: a second connection on a later entry would run the update twice for each
        // click.
        m_botoes_ligados = true;
        for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
            if (b->property("atualiza_lista").toBool()) {
                // Qt runs the slots of one signal in the order they were connected, so a clicked
                // handler that changes the cart has to be connected before the page is first
                // entered for its change to be read here.
                connect(b, &QAbstractButton::clicked, this, [this] {
                    sincronizar_lista_resultado();
                    atualizar_totais();
                });
            }
        }
    }
    atualizar_totais();
}

// Searched by object name at each call; null when any level is missing. The widget named "qvr_app"
// is the embedded mini-app, not the application held in the member of the same name.
QWidget* OrcamentoPage::tela_resultado() const {
    QWidget* mini = findChild<QWidget*>(QStringLiteral("qvr_app"));
    if (!mini) return nullptr;
    auto* sm = mini->findChild<QStackedWidget*>(QStringLiteral("sm_orc"));
    if (!sm) return nullptr;
    for (int i = 0; i < sm->count(); ++i) {
        if (sm->widget(i)->objectName() == QLatin1String("qvr_resultado")) return sm->widget(i);
    }
    return nullptr;
}

void OrcamentoPage::atualizar_totais() {
    try {
        const double tabela = total_de(qvr_app);
        const QString t1 = QStringLiteral("VALOR DE TABELA: ") + core::formatar_moeda(tabela);
        const QString t2 = QStringLiteral("VALOR PRATICADO: ") + core::formatar_moeda(comum::valor_praticado(tabela));
        // The page's own labels: those outside the mini-app, which has labels of the same ids.
        QWidget* mini = findChild<QWidget*>(QStringLiteral("qvr_app"));
        for (QLabel* l : findChildren<QLabel*>(kTabela)) {
            // Without a mini-app, every label found counts as the page's own.
            if (!mini || !mini->isAncestorOf(l)) escrever(l, t1);
        }
        for (QLabel* l : findChildren<QLabel*>(kPraticado)) {
            if (!mini || !mini->isAncestorOf(l)) escrever(l, t2);
        }
        if (QWidget* resultado = tela_resultado()) {
            escrever(resultado->findChild<QLabel*>(kTabela), t1);
            escrever(resultado->findChild<QLabel*>(kPraticado), t2);
        }
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ERRO] Atualização de totais: %1").arg(QString::fromUtf8(e.what())));
    }
}

void OrcamentoPage::sincronizar_lista_resultado() {
    try {
        QWidget* resultado = tela_resultado();
        // Raised only to reach the catch below, which logs it; the caller sees no exception.
        if (!resultado) throw std::runtime_error("mini-app sem a tela qvr_resultado");
        QWidget* lista = resultado->findChild<QWidget*>(QStringLiteral("qvr_lista_proc"));
        if (!lista) return;
        QLayout* caixa = lista->layout();
        if (!caixa) caixa = new QVBoxLayout(lista);
        // The old rows go later: this may run inside the click of one of their buttons.
        while (QLayoutItem* item = caixa->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // The row stays a child of the list until the event loop deletes it, so it would
                // still be drawn, outside the layout, if it were not hidden.
                w->hide();
                w->deleteLater();
            }
            // takeAt hands the item over to the caller, and deleting it does not delete its
            // widget. The stretch added at the end of the last rebuild has no widget and also goes
            // here, so stretches do not pile up.
            delete item;
        }
        const QList<Entrada> entradas = entradas_de(qvr_app);
        const QIcon lixeira = icone_lixeira();
        for (int i = 0; i < entradas.size(); ++i) {
            auto* linha = new QWidget(lista);
            linha->setObjectName(QStringLiteral("linha_orc_%1").arg(i));
            linha->setFixedHeight(40);
            auto* h = new QHBoxLayout(linha);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            // Both values go in with one arg call, so a name that holds "%2" is shown as it is.
            auto* rotulo = new QLabel(QStringLiteral("%1 — %2").arg(entradas[i].nome, core::formatar_moeda(entradas[i].valor)), linha);
            rotulo->setObjectName(QStringLiteral("lbl_orc_item"));
            rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            h->addWidget(rotulo, 1);
            auto* remover = new QPushButton(linha);
            remover->setIcon(lixeira);
            remover->setIconSize(QSize(20, 20));
            remover->setObjectName(QStringLiteral("btn_orc_remover"));
            remover->setAccessibleName(QStringLiteral("Remover %1").arg(entradas[i].nome));
            remover->setToolTip(QStringLiteral("Remover"));
            remover->setProperty("class", QStringLiteral("perigo"));
            remover->setFixedWidth(40);
            h->addWidget(remover);
            // The button removes by position. With entries 0, 1 and 2, removing 1 moves the last
            // entry to 1, and only the rebuild gives its button that new index. Any change to the
            // cart must therefore be followed by a rebuild before the next click.
            connect(remover, &QPushButton::clicked, this, [this, i] {
                if (qvr_app) QMetaObject::invokeMethod(qvr_app, "remover_proc", Q_ARG(int, i));
                sincronizar_lista_resultado();
                atualizar_totais();
            });
            caixa->addWidget(linha);
        }
        // Keeps the rows together at the top; a layout that is not a box layout goes without it.
        if (auto* v = qobject_cast<QBoxLayout*>(caixa)) v->addStretch(1);
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ERRO] sincronizar_lista_resultado: %1").arg(QString::fromUtf8(e.what())));
    }
}

// The trash can of the program's own icons: an emoji would need a colour emoji font, which
// many computers lack (it then draws as an empty box). The style's own icon stands in when
// the file is missing.
QIcon OrcamentoPage::icone_lixeira() const {
    QString caminho;
    if (qvr_app)
        QMetaObject::invokeMethod(qvr_app, "caminho_recurso", Q_RETURN_ARG(QString, caminho),
                                  Q_ARG(QString, QStringLiteral("icones/lixeira.png")));
    const QIcon icone(caminho);
    // The file is checked apart from the icon because a QIcon made from a file name is not null
    // even when no such file exists. With no application the path stays empty and the style's icon
    // is used.
    if (!caminho.isEmpty() && QFileInfo(caminho).isFile() && !icone.isNull()) return icone;
    return style()->standardIcon(QStyle::SP_TrashIcon);
}

void OrcamentoPage::imprimir_orcamento() {
    try {
        // Read from the application, not from the labels or by adding up the lines below, so it
        // follows the same rule as the totals on screen.
        const double tabela = total_de(qvr_app);
        comum::log_linha(QString());
        comum::log_linha(QStringLiteral("=== ORÇAMENTO GERADO ==="));
        comum::log_linha(QStringLiteral("Data/Hora: ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        comum::log_linha(QString());
        comum::log_linha(QStringLiteral("Procedimentos selecionados:"));
        for (const Entrada& e : entradas_de(qvr_app))
            comum::log_linha(QStringLiteral(" - %1: %2").arg(e.nome, core::formatar_moeda(e.valor)));
        comum::log_linha(QString());
        comum::log_linha(QStringLiteral("Total de tabela:   ") + core::formatar_moeda(tabela));
        comum::log_linha(QStringLiteral("Total praticado:   ") + core::formatar_moeda(comum::valor_praticado(tabela)));
        comum::log_linha(QStringLiteral("========================="));
        comum::log_linha(QString());
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[ERRO] Impressão/geração do orçamento: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace telas

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_orcamentopage.cpp"
