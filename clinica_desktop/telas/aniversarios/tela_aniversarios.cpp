#include "clinica_desktop/telas/aniversarios/tela_aniversarios.h"

#include "clinica_desktop/agenda.h"
#include "clinica_desktop/aniversarios.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/core/telefone_br.h"
#include "clinica_desktop/dados/clinica.h"
#include "clinica_desktop/telas/apoio.h"
#include "clinica_desktop/telas/contexto.h"
#include "clinica_desktop/telas/whatsapp.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace telas {

namespace {

const QString kTelaAniv = QStringLiteral("aniversariospage");

constexpr int kColDia = 0;
constexpr int kColNome = 1;
constexpr int kColIdade = 2;
constexpr int kColAcao = 3;
// Roles of a row's first cell.
constexpr int kPapelWhatsappSlug = Qt::UserRole;
constexpr int kPapelWhatsappNome = Qt::UserRole + 1;
constexpr int kPapelWhatsappTelefone = Qt::UserRole + 2;
constexpr int kPapelWhatsappIdade = Qt::UserRole + 3;
constexpr int kPapelWhatsappDia = Qt::UserRole + 4;
// Role of the action cell: the reason there is no usable number (empty when there is one).
constexpr int kPapelWhatsappMotivo = Qt::UserRole + 5;
// The guardian the greeting goes to (empty when it goes to the patient); the row's telephone
// is then the guardian's.
constexpr int kPapelWhatsappResponsavel = Qt::UserRole + 6;

// Draws the action cell of a row as a button ("Enviar parabéns"), greyed when the patient
// has no usable number. Drawn, not a widget per row: a month of a large clinic has hundreds.
class DelegadoBotao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        // The row's background (selection, alternating colour) first.
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const bool ativo = indice.data(kPapelWhatsappMotivo).toString().isEmpty();
        const QString texto = indice.data(Qt::DisplayRole).toString();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QFontMetrics fm(opcao.font);
        const int largura = std::min(opcao.rect.width() - 8, fm.horizontalAdvance(texto) + 28);
        QRect r(opcao.rect.left() + 4, opcao.rect.top() + 4, largura, opcao.rect.height() - 8);
        QPainterPath caminho;
        caminho.addRoundedRect(QRectF(r), 6, 6);
        p->fillPath(caminho, ativo ? QColor(0x0d, 0x8c, 0xff) : QColor(0xe6, 0xeb, 0xf1));
        QFont f = opcao.font;
        f.setBold(ativo);
        p->setFont(f);
        p->setPen(ativo ? Qt::white : QColor(0x61, 0x6e, 0x7c));
        p->drawText(r, Qt::AlignCenter, fm.elidedText(texto, Qt::ElideRight, r.width() - 8));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QSize s = QStyledItemDelegate::sizeHint(opcao, indice);
        s.setWidth(QFontMetrics(opcao.font).horizontalAdvance(indice.data().toString()) + 44);
        s.setHeight(std::max(s.height(), 36));
        return s;
    }
};

QString resumo_mes(const QDate& hoje, int total, int de_hoje) {
    QString mes = agenda::PT_MESES[static_cast<size_t>(hoje.month())];
    QString t = QStringLiteral("%1 de %2 · ").arg(mes).arg(hoje.year());
    if (total == 0) return t + QStringLiteral("nenhum aniversariante neste mês");
    t += total == 1 ? QStringLiteral("1 aniversariante") : QStringLiteral("%1 aniversariantes").arg(total);
    if (de_hoje > 0) t += de_hoje == 1 ? QStringLiteral(", 1 hoje") : QStringLiteral(", %1 hoje").arg(de_hoje);
    return t;
}

}  // namespace

TelaAniversarios::TelaAniversarios(Contexto& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

void TelaAniversarios::preparar() {
    QWidget* pagina = m_ctx.tela(kTelaAniv);
    auto* tabela = qobject_cast<QTableWidget*>(m_ctx._w(kTelaAniv, QStringLiteral("aniv_tabela")));
    if (!pagina || !tabela) return;
    tabela->setColumnCount(4);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Paciente"), QStringLiteral("Idade"), QString()});
    tabela->verticalHeader()->hide();
    tabela->verticalHeader()->setDefaultSectionSize(40);
    // Fixed widths from the longest texts the columns hold: sizing a column to its contents
    // looks at every row again at each row added, which made a large month take seconds.
    auto* cab = tabela->horizontalHeader();
    for (int c : {kColDia, kColIdade, kColAcao}) cab->setSectionResizeMode(c, QHeaderView::Fixed);
    cab->setSectionResizeMode(kColNome, QHeaderView::Stretch);
    cab->setHighlightSections(false);
    tabela->setItemDelegateForColumn(kColAcao, new DelegadoBotao(tabela));
    // The table's corner button (select all) means nothing in a list of single rows.
    tabela->setCornerButtonEnabled(false);
    for (QAbstractButton* canto : tabela->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        canto->setAccessibleName(QStringLiteral("Canto da tabela"));
    connect(tabela, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna == kColAcao) enviar_parabens(linha);
    });
    // Enter on a row (or a double click away from the button) sends too.
    connect(tabela, &QTableWidget::activated, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.column() != kColAcao) enviar_parabens(i.row());
    });
    pagina->installEventFilter(new apoio::AoMostrar(pagina, [this] { atualizar(); }));
    if (pagina->isVisible()) atualizar();
}

void TelaAniversarios::atualizar() {
    auto* tabela = qobject_cast<QTableWidget*>(m_ctx._w(kTelaAniv, QStringLiteral("aniv_tabela")));
    if (!tabela) return;
    const QDate hoje = QDate::currentDate();
    // The agenda's index already holds every record's name, birth date and telephone, and
    // reads again only the records that changed: no record is read for an unchanged folder.
    const auto lista = aniversarios::do_mes(m_ctx._ag_indice_atualizado().pacientes(), hoje);
    const QString ddd = whatsapp::ddd_da_clinica(m_ctx.dados());

    // The widths follow the font the stylesheet gives the table (known once it is shown).
    {
        QFont forte = tabela->font();
        forte.setBold(true);
        const QFontMetrics fm(forte);
        tabela->setColumnWidth(kColDia, fm.horizontalAdvance(QStringLiteral("Hoje, 00/00")) + 32);
        tabela->setColumnWidth(kColIdade, fm.horizontalAdvance(QStringLiteral("faz 100 anos")) + 32);
        tabela->setColumnWidth(kColAcao, fm.horizontalAdvance(QStringLiteral("Enviar parabéns")) + 48);
    }
    int de_hoje = 0;
    tabela->setUpdatesEnabled(false);
    tabela->clearContents();
    tabela->setRowCount(static_cast<int>(lista.size()));
    const QFont normal = tabela->font();
    QFont forte = normal;
    forte.setBold(true);
    const QColor fundo_hoje(0xff, 0xf1, 0xc9);
    for (int i = 0; i < lista.size(); ++i) {
        const aniversarios::Aniversariante& a = lista[i];
        const QString dia = QStringLiteral("%1/%2").arg(a.dia, 2, 10, QLatin1Char('0')).arg(hoje.month(), 2, 10, QLatin1Char('0'));
        auto* c_dia = new QTableWidgetItem(a.hoje ? QStringLiteral("Hoje, %1").arg(dia) : dia);
        // Only a minor's greeting, or that of someone without a number of their own, can go
        // to a guardian: only their records are read.
        mensagens::Destino para{a.telefone.trimmed(), {}};
        if (a.idade <= 18 || para.telefone.isEmpty()) para = whatsapp::destino(m_ctx.dados(), a.slug, a.telefone);
        c_dia->setData(kPapelWhatsappSlug, a.slug);
        c_dia->setData(kPapelWhatsappNome, a.nome);
        c_dia->setData(kPapelWhatsappTelefone, para.telefone);
        c_dia->setData(kPapelWhatsappResponsavel, para.responsavel);
        c_dia->setData(kPapelWhatsappIdade, a.idade);
        c_dia->setData(kPapelWhatsappDia, a.dia);
        // The greeting of a minor goes to the guardian: the row says so before the click.
        const QString nome_linha =
            para.para_responsavel() ? QStringLiteral("%1 — responsável: %2").arg(a.nome, para.responsavel) : a.nome;
        auto* c_nome = new QTableWidgetItem(nome_linha);
        c_nome->setToolTip(nome_linha);
        auto* c_idade = new QTableWidgetItem(a.hoje ? QStringLiteral("faz %1").arg(aniversarios::texto_idade(a.idade))
                                                    : aniversarios::texto_idade(a.idade));
        const auto n = telefone_br::ler(para.telefone, ddd);
        const QString motivo = n.ok() ? QString() : para.motivo(n.motivo);
        auto* c_acao = new QTableWidgetItem(n.ok() ? QStringLiteral("Enviar parabéns") : QStringLiteral("Sem WhatsApp"));
        c_acao->setData(kPapelWhatsappMotivo, motivo);
        c_acao->setToolTip(n.ok() ? QStringLiteral("Abrir o WhatsApp com os parabéns para %1 (%2)")
                                        .arg(para.quem(a.nome), telefone_br::formatar(n))
                                  : motivo);
        c_acao->setData(Qt::AccessibleTextRole,
                        n.ok() ? QStringLiteral("Enviar parabéns para %1").arg(para.quem(a.nome))
                               : QStringLiteral("Sem WhatsApp: %1").arg(motivo));
        if (a.hoje) {
            ++de_hoje;
            c_dia->setData(Qt::AccessibleTextRole, QStringLiteral("Aniversário hoje, %1").arg(dia));
            for (QTableWidgetItem* c : {c_dia, c_nome, c_idade}) {
                c->setFont(forte);
                c->setBackground(fundo_hoje);
            }
        }
        tabela->setItem(i, kColDia, c_dia);
        tabela->setItem(i, kColNome, c_nome);
        tabela->setItem(i, kColIdade, c_idade);
        tabela->setItem(i, kColAcao, c_acao);
    }
    tabela->setUpdatesEnabled(true);
    if (auto* rotulo = qobject_cast<QLabel*>(m_ctx._w(kTelaAniv, QStringLiteral("aniv_lbl_mes"))))
        rotulo->setText(resumo_mes(hoje, static_cast<int>(lista.size()), de_hoje));
}

void TelaAniversarios::enviar_parabens(int linha) {
    const QString titulo = QStringLiteral("Enviar parabéns");
    auto* tabela = qobject_cast<QTableWidget*>(m_ctx._w(kTelaAniv, QStringLiteral("aniv_tabela")));
    if (!tabela || linha < 0 || linha >= tabela->rowCount() || !tabela->item(linha, kColDia)) return;
    const QTableWidgetItem* c = tabela->item(linha, kColDia);
    const QString nome = c->data(kPapelWhatsappNome).toString();
    const mensagens::Destino para{c->data(kPapelWhatsappTelefone).toString(), c->data(kPapelWhatsappResponsavel).toString()};
    const auto n = telefone_br::ler(para.telefone, whatsapp::ddd_da_clinica(m_ctx.dados()));
    if (!n.ok()) {
        m_ctx._alert(titulo, QStringLiteral("Não dá para abrir o WhatsApp de %1.\n%2").arg(para.quem(nome), para.motivo(n.motivo)));
        return;
    }
    const QDate hoje = QDate::currentDate();
    mensagens::Dados d;
    d.nome = nome;
    d.responsavel = para.responsavel;
    d.clinica = m_ctx.dados().configuracao().nome_clinica;
    d.data = QDate(hoje.year(), hoje.month(), c->data(kPapelWhatsappDia).toInt()).toString(QStringLiteral("dd/MM/yyyy"));
    d.idade = QString::number(c->data(kPapelWhatsappIdade).toInt());
    comum::log_linha(QStringLiteral("[ANIVERSARIOS] Parabéns por WhatsApp (%1)").arg(c->data(kPapelWhatsappSlug).toString()));
    whatsapp::abrir(m_ctx, n.internacional,
                    mensagens::preencher(m_ctx.dados().modelos_de_mensagem().do_aniversario(para.para_responsavel()), d), titulo);
}

}  // namespace telas
