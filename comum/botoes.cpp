#include "comum/botoes.h"

#include <QAccessibleWidget>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QTextDocumentFragment>
#include <QTimer>
#include <mutex>

namespace comum {

namespace {

// What assistive technology sees of an image or label button: a push button named by its
// accessible name or, when it has none, by the text it shows at this moment (so a text the
// program changes is read as it is now), with a press action that does what a click does.
class BotaoAcessivel : public QAccessibleWidget {
public:
    explicit BotaoAcessivel(BotaoBase* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString nome = widget()->accessibleName();
        return nome.isEmpty() ? texto_visivel(static_cast<const QLabel*>(widget())) : nome;
    }
    QStringList actionNames() const override {
        QStringList nomes;
        if (widget()->isEnabled()) nomes << pressAction();
        return nomes + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& acao) override {
        if (acao != pressAction()) {
            QAccessibleWidget::doAction(acao);
            return;
        }
        if (!widget()->isEnabled()) return;
        // After the call returns, as a click would come from the event loop: the action may
        // open a popup, and the caller is waiting for its answer meanwhile.
        auto* botao = static_cast<BotaoBase*>(widget());
        QTimer::singleShot(0, botao, [botao] { Q_EMIT botao->on_release(); });
    }
};

QAccessibleInterface* fabrica_acessivel(const QString&, QObject* objeto) {
    if (auto* b = qobject_cast<BotaoBase*>(objeto)) return new BotaoAcessivel(b);
    return nullptr;
}

}  // namespace

QString texto_visivel(const QLabel* rotulo) {
    if (!rotulo) return {};
    QString t = rotulo->text();
    if (rotulo->textFormat() == Qt::RichText || (rotulo->textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
        t = QTextDocumentFragment::fromHtml(t).toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QChar::LineSeparator, QLatin1Char(' '));
    t.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return t.simplified();
}

BotaoBase::BotaoBase(QWidget* parent, VarianteBotao variante) : QLabel(parent) {
    static std::once_flag registrada;
    std::call_once(registrada, [] { QAccessible::installFactory(fabrica_acessivel); });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (variante == VarianteBotao::Quelvara) {
        m_bg_normal.clear();
        m_bg_down.clear();
        m_bg_color = QColor(0, 0, 0, 0);
        m_fundo_fixo = true;
    }
}

void BotaoBase::set_background_normal(const QString& v) {
    if (!m_fundo_fixo) m_bg_normal = v;
}

void BotaoBase::set_background_down(const QString& v) {
    if (!m_fundo_fixo) m_bg_down = v;
}

void BotaoBase::set_background_color(const QColor& c) {
    if (!m_fundo_fixo) m_bg_color = c;
}

void BotaoBase::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_pressionado = true;
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void BotaoBase::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_pressionado) {
        m_pressionado = false;
        e->accept();
        if (rect().contains(e->position().toPoint())) Q_EMIT on_release();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void BotaoBase::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        Q_EMIT on_release();
        return;
    }
    QLabel::keyPressEvent(e);
}

ImageButton::ImageButton(QWidget* parent, VarianteBotao variante) : BotaoBase(parent, variante) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
}

void ImageButton::set_source(const QString& caminho) {
    m_source = caminho;
    m_original = QPixmap();
    if (!caminho.isEmpty()) {
        // Lists show the same icon on every row: the file is decoded once and shared while it
        // stays as it is (a file changed on disk gets a new key).
        const QFileInfo info(caminho);
        m_chave = QStringLiteral("%1|%2|%3")
                      .arg(info.absoluteFilePath())
                      .arg(info.lastModified().toMSecsSinceEpoch())
                      .arg(info.size());
        if (!QPixmapCache::find(m_chave, &m_original) && m_original.load(caminho))
            QPixmapCache::insert(m_chave, m_original);
    }
    atualizar_pixmap();
}

void ImageButton::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    atualizar_pixmap();
}

void ImageButton::atualizar_pixmap() {
    if (m_original.isNull()) {
        // No picture: drop an old one, but keep any text the creator shows in its place.
        if (!pixmap().isNull()) setPixmap(QPixmap());
        return;
    }
    // The scaled picture is shared too: every row of a list has its icon at the same size.
    const QString chave = QStringLiteral("%1|%2x%3").arg(m_chave).arg(width()).arg(height());
    QPixmap escalado;
    if (!QPixmapCache::find(chave, &escalado)) {
        escalado = m_original.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(chave, escalado);
    }
    setPixmap(escalado);
}

LabelButton::LabelButton(QWidget* parent, VarianteBotao variante) : BotaoBase(parent, variante) {
    setWordWrap(true);
}

}  // namespace comum

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_botoes.cpp"
