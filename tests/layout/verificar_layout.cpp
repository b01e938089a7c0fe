/*
 * Walks the widget tree below a root and collects one line of text for each layout fault it
 * measures. percorrer does the walk: at each widget it measures the text through verificar_texto,
 * tests the visible children against the parent's rectangle and against each other, then descends
 * into them. The measuring functions return an empty string when the text fits, and percorrer
 * appends the rest to a list shared by the whole recursion. verificar starts the walk and puts the
 * screen and window size before each line. Sizes are read as they stand, so the window must be
 * shown and laid out first.
 */
#include "verificar_layout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWidget>

namespace layout {

namespace {

// Rounding of fractional font metrics: a text up to this much wider than its room still
// shows whole (the last glyph's side bearing).
constexpr int kFolga = 1;

// A widget without an object name still gets a readable entry, since the class name alone narrows
// the search.
QString nome(const QWidget* w) {
    QString id = w->objectName();
    if (id.isEmpty()) id = QStringLiteral("<sem id>");
    return QStringLiteral("%1 (%2)").arg(id, QString::fromLatin1(w->metaObject()->className()));
}

// Adds the nearest ancestor that has a name of its own, skipping unnamed ones and those Qt names
// with "qt_". The climb stops at the window, so a control with no named parent below it keeps just
// its own name.
QString com_pai(const QWidget* w) {
    QString s = nome(w);
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            s += QStringLiteral(" em ") + p->objectName();
            break;
        }
    }
    return s;
}

// Width of the widest line of a plain text.
int largura_linhas(const QFontMetrics& fm, const QString& texto) {
    int maior = 0;
    // horizontalAdvance measures a string as one line, so the text is split first: "ab\nabcd"
    // needs the width of "abcd", not of six letters.
    for (const QString& linha : texto.split(QLatin1Char('\n'))) maior = qMax(maior, fm.horizontalAdvance(linha));
    return maior;
}

// AutoText is settled by the same guess QLabel makes, so the label is measured in the format it is
// drawn in; markup measured as plain text would count the tags.
bool eh_rico(const QLabel* l) {
    return l->textFormat() == Qt::RichText ||
           (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// A label whose text is cut: wider than its room (on one line), or, when it wraps, taller.
QString verificar_rotulo(const QLabel* l) {
    // inherits compares the class name at run time, so this file needs no header of the widget it
    // leaves out.
    if (l->text().isEmpty() || l->inherits("widgets::RotuloNome")) return {};
    if (!l->pixmap().isNull()) return {};
    // QLabel keeps its margin inside the contents rectangle and on each side, so both are taken
    // off before comparing with the text.
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetrics fm(l->font());
    if (l->wordWrap()) {
        // heightForWidth already includes the label's margins, so it is compared with the full
        // height and not with area.
        const int precisa = l->heightForWidth(l->width());
        if (precisa > l->height() + kFolga)
            return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de altura, tem %4")
                .arg(com_pai(l), l->text().left(60))
                .arg(precisa)
                .arg(l->height());
        return {};
    }
    int largura = 0;
    int altura = 0;
    if (eh_rico(l)) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        // The default document margin would add its own pixels on each side and report labels that
        // fit.
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        // With no text width set, the document breaks only where the markup does, which matches a
        // label without word wrap.
        largura = qCeil(doc.idealWidth());
        altura = qCeil(doc.size().height());
    } else {
        largura = largura_linhas(fm, l->text());
        altura = fm.height() * (int(l->text().count(QLatin1Char('\n'))) + 1);
    }
    // A negative indent is QLabel's automatic setting and counts as zero here.
    const int indent = l->indent() > 0 ? l->indent() : 0;
    if (largura + indent > area.width() + kFolga)
        return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de largura, tem %4")
            .arg(com_pai(l), l->text().left(60))
            .arg(largura + indent)
            .arg(area.width());
    // Height gets 4 px of slack (2 * 1 + 2), as line height includes space glyphs may not use: in
    // an area 20 high a text of 24 passes and one of 25 is reported.
    if (altura > area.height() + 2 * kFolga + 2)
        return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de altura, tem %4")
            .arg(com_pai(l), l->text().left(60))
            .arg(altura)
            .arg(area.height());
    return {};
}

// A doubled ampersand is drawn as one, a single one only marks the shortcut key. The pairs are
// parked as \x01 before the single marks go, or they would be lost too: "A && B &C" becomes "A & B
// C".
QString sem_atalho(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

QString verificar_botao(const QAbstractButton* b) {
    const QString texto = sem_atalho(b->text());
    // A button with only an icon has no text to cut.
    if (texto.isEmpty()) return {};
    const QFontMetrics fm(b->font());
    int largura = largura_linhas(fm, texto);
    int area = 0;
    if (auto* check = qobject_cast<const QCheckBox*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = check->text();
        opt.icon = check->icon();
        opt.iconSize = check->iconSize();
        // The style gives the room left beside the tick box, which depends on the indicator size
        // and spacing in use.
        area = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
    } else if (auto* radio = qobject_cast<const QRadioButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = radio->text();
        area = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
    } else if (auto* push = qobject_cast<const QPushButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
        const QRect conteudo = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        area = conteudo.width();
        // The icon shares the contents with the text, so its width and a 4 px gap count as needed
        // room: a 16 px icon adds 20.
        if (!push->icon().isNull()) largura += push->iconSize().width() + 4;
        const int altura = fm.height() * (int(texto.count(QLatin1Char('\n'))) + 1);
        if (altura > conteudo.height() + 2)
            return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de altura, tem %4")
                .arg(com_pai(b), texto.left(60))
                .arg(altura)
                .arg(conteudo.height());
    } else {
        // Other button classes are measured against their plain contents rectangle, in width only.
        area = b->contentsRect().width();
    }
    if (largura > area + kFolga)
        return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de largura, tem %4")
            .arg(com_pai(b), texto.left(60))
            .arg(largura)
            .arg(area);
    return {};
}

// An input's hint must show whole (a typed text longer than the input scrolls in it, as
// inputs do); its line must fit its height.
QString verificar_entrada(const QLineEdit* e) {
    // Without a hint, "Ag" stands in: it has a tall letter and a descending one, and is short
    // enough that height is what matters.
    const QString texto = e->placeholderText().isEmpty() ? QStringLiteral("Ag") : e->placeholderText();
    QStyleOptionFrame opt;
    // The option is filled by hand to mirror the one QLineEdit builds for itself, whose
    // initStyleOption is protected.
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    const int area = r.width() - 2 * 2;  // the line edit's own horizontal margin
    const int largura = QFontMetrics(e->font()).horizontalAdvance(texto);
    const int altura = QFontMetrics(e->font()).height();
    if (altura > r.height() + 2)
        return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de altura, tem %4")
            .arg(com_pai(e), texto.left(60))
            .arg(altura)
            .arg(r.height());
    if (largura > area + kFolga)
        return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de largura, tem %4")
            .arg(com_pai(e), texto.left(60))
            .arg(largura)
            .arg(area);
    return {};
}

QString verificar_escolha(const QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    const int area = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    const QFontMetrics fm(c->font());
    // Each item is measured, not just the current one, since any of them can be chosen later. The
    // first that does not fit ends the check.
    for (int i = 0; i < c->count(); ++i) {
        const int largura = fm.horizontalAdvance(c->itemText(i));
        if (largura > area + kFolga)
            return QStringLiteral("texto cortado: %1 \"%2\" precisa de %3 px de largura, tem %4")
                .arg(com_pai(c), c->itemText(i).left(60))
                .arg(largura)
                .arg(area);
    }
    return {};
}

QString verificar_texto(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return verificar_rotulo(l);
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return verificar_botao(b);
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return verificar_entrada(e);
    if (auto* c = qobject_cast<const QComboBox*>(w)) return verificar_escolha(c);
    return {};
}

bool interno(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// True when `w` is the content of a scroll area (its viewport's child), which may be larger
// than the part in view.
bool conteudo_rolavel(const QWidget* w) {
    // The content's parent is the viewport and the viewport's parent is the area, hence two steps
    // up.
    const QWidget* pai = w->parentWidget();
    if (!pai) return false;
    auto* area = qobject_cast<const QAbstractScrollArea*>(pai->parentWidget());
    return area && area->viewport() == pai;
}

// Faults of a widget come before those of its descendants. The root's own text is measured without
// the visibility test that the children go through.
void percorrer(QWidget* w, const Excecoes& ex, QStringList& problemas) {
    if (const QString p = verificar_texto(w); !p.isEmpty()) problemas << p;
    // The rows of an item view are drawn by the view (and elided by it); its own children
    // are its scroll bars and editors.
    if (qobject_cast<QAbstractItemView*>(w)) return;

    QList<QWidget*> filhos;
    for (QObject* o : w->children()) {
        auto* f = qobject_cast<QWidget*>(o);
        // isVisible is false for a child of a hidden parent, so stacked pages not in front are
        // left out; separate windows and widgets of no size have no place in this layout.
        if (!f || f->isWindow() || !f->isVisible() || f->width() <= 0 || f->height() <= 0) continue;
        filhos << f;
    }
    auto* area_rolavel = qobject_cast<QAbstractScrollArea*>(w);
    const bool rolavel = area_rolavel != nullptr;
    // The content of a scroll area that is wider than the part in view is cut (or, with a
    // horizontal scroll bar, read a piece at a time: the lists scroll only up and down);
    // taller is fine while a vertical scroll bar reaches the rest.
    if (area_rolavel && !qobject_cast<QAbstractItemView*>(w)) {
        const QWidget* vista = area_rolavel->viewport();
        for (QObject* o : vista->children()) {
            auto* conteudo = qobject_cast<QWidget*>(o);
            if (!conteudo || !conteudo->isVisible()) continue;
            if (conteudo->width() > vista->width())
                problemas << QStringLiteral("conteúdo cortado: %1 tem %2 px de largura, a área mostra %3")
                                 .arg(com_pai(conteudo))
                                 .arg(conteudo->width())
                                 .arg(vista->width());
            // Content 900 high in a view of 600 passes while the vertical bar shows, and is
            // reported when it does not.
            if (conteudo->height() > vista->height() && !area_rolavel->verticalScrollBar()->isVisible())
                problemas << QStringLiteral("conteúdo cortado: %1 tem %2 px de altura, a área mostra %3")
                                 .arg(com_pai(conteudo))
                                 .arg(conteudo->height())
                                 .arg(vista->height());
        }
    }
    // A child's geometry is in its parent's coordinates: at x 90 and 20 wide in a parent 100 wide,
    // it ends at 110 and is reported.
    for (QWidget* f : filhos) {
        // Whole inside the parent (the content of a scroll area may be larger: it scrolls).
        if (!rolavel && !conteudo_rolavel(f) && !w->rect().contains(f->geometry()) && !interno(f))
            problemas << QStringLiteral("fora do pai: %1 em %2 (%3,%4 %5x%6) passa de %7x%8")
                             .arg(nome(f), nome(w))
                             .arg(f->x())
                             .arg(f->y())
                             .arg(f->width())
                             .arg(f->height())
                             .arg(w->width())
                             .arg(w->height());
    }
    // Free parents skip just the pair test below. A stacked widget's pages share one rectangle by
    // design, and a scroll area's bars and viewport are placed by Qt.
    const bool livre = ex.sobreposicao_livre.contains(w->objectName()) || rolavel ||
                       qobject_cast<QStackedWidget*>(w);
    const bool so_rotulos = ex.so_rotulos.contains(w->objectName());
    if (!livre) {
        for (int i = 0; i < filhos.size(); ++i) {
            // Starting at i + 1 reports each pair once and keeps a widget from meeting itself.
            for (int j = i + 1; j < filhos.size(); ++j) {
                QWidget* a = filhos[i];
                QWidget* b = filhos[j];
                if (so_rotulos && (!qobject_cast<QLabel*>(a) || !qobject_cast<QLabel*>(b))) continue;
                // Siblings that merely touch have an empty intersection: x 0 to 50 beside x 50 to
                // 100 shares no width.
                const QRect comum = a->geometry().intersected(b->geometry());
                if (comum.width() > 0 && comum.height() > 0)
                    problemas << QStringLiteral("sobrepostos em %1: %2 \"%3\" e %4 \"%5\" (%6x%7 px)")
                                     .arg(nome(w), nome(a), texto_de(a).left(30), nome(b), texto_de(b).left(30))
                                     .arg(comum.width())
                                     .arg(comum.height());
            }
        }
    }
    // The exceptions go down with the walk and match by name at each level, so the children of a
    // free parent are still checked among their own children.
    for (QWidget* f : filhos) percorrer(f, ex, problemas);
}

}  // namespace

// An empty input gives its hint, so an overlap line can still be recognised by what is on screen.
// Button texts keep their shortcut marks here.
QString texto_de(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().isEmpty() ? e->placeholderText() : e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return {};
}

QStringList verificar(QWidget* raiz, const QString& tela, const Excecoes& excecoes) {
    QStringList problemas;
    percorrer(raiz, excecoes, problemas);
    // The fault text goes in last, so a percent mark in a control's text is not taken for a
    // placeholder. A line reads like "agenda 960x620: ...".
    for (QString& p : problemas) p = QStringLiteral("%1 %2x%3: %4").arg(tela).arg(raiz->window()->width()).arg(raiz->window()->height()).arg(p);
    return problemas;
}

}  // namespace layout
