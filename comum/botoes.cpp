#include "comum/botoes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace comum {

BotaoBase::BotaoBase(QWidget* parent, VarianteBotao variante) : QLabel(parent) {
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
    if (!caminho.isEmpty()) m_original.load(caminho);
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
    setPixmap(m_original.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

LabelButton::LabelButton(QWidget* parent, VarianteBotao variante) : BotaoBase(parent, variante) {
    setWordWrap(true);
}

}  // namespace comum
