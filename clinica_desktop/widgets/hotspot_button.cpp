#include "clinica_desktop/widgets/hotspot_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace widgets {

HotspotButton::HotspotButton(QWidget* parent, Callback on_release)
    : QWidget(parent), m_callback(std::move(on_release)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // A release is judged by where it ends, not by which widget took the press, so every
    // release of the application passes by here first.
    if (qApp) qApp->installEventFilter(this);
}

HotspotButton::~HotspotButton() {
    if (qApp) qApp->removeEventFilter(this);
}

void HotspotButton::set_indicator_visible(bool v) {
    if (v == m_indicator_visible) return;
    m_indicator_visible = v;
    update();
}

void HotspotButton::set_hovered(bool v) {
    if (v == m_hovered) return;
    m_hovered = v;
    update();
}

void HotspotButton::set_base_d(double v) {
    m_base_d = v;
    update();
}

void HotspotButton::set_hover_extra(double v) {
    m_hover_extra = v;
    update();
}

void HotspotButton::set_color_rgba(const QColor& c) {
    if (c == m_color) return;
    m_color = c;
    update();
}

void HotspotButton::set_color_rgba(double r, double g, double b, double a) {
    set_color_rgba(QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                                    static_cast<float>(a)));
}

QColor HotspotButton::cor_tratado() { return QColor(245, 140, 20); }
QColor HotspotButton::cor_contorno_tratado() { return QColor(31, 42, 55); }

void HotspotButton::set_anotacoes(int n) {
    n = std::max(0, n);
    if (n == m_anotacoes) return;
    m_anotacoes = n;
    update();
}

void HotspotButton::paintEvent(QPaintEvent*) {
    if (!m_indicator_visible) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = diametro();
    const QPointF centro(width() / 2.0, height() / 2.0);
    if (m_anotacoes > 0) {
        // A treated tooth: an opaque orange disc in a white ring, itself in a thin dark
        // outline, all inside the same diameter: the white ring shows on the picture's grey
        // and the outline on its white teeth, on screen and in the snapshot.
        const double contorno = 1.25;
        const double anel = 1.5;
        p.setPen(Qt::NoPen);
        p.setBrush(cor_contorno_tratado());
        p.drawEllipse(centro, d / 2.0, d / 2.0);
        p.setBrush(Qt::white);
        p.drawEllipse(centro, d / 2.0 - contorno, d / 2.0 - contorno);
        p.setBrush(cor_tratado());
        p.drawEllipse(centro, d / 2.0 - contorno - anel, d / 2.0 - contorno - anel);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(centro, d / 2.0, d / 2.0);
}

bool HotspotButton::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() != QEvent::MouseButtonRelease || !isVisible()) return false;
    auto* alvo = qobject_cast<QWidget*>(obj);
    if (!alvo || alvo->window() != window()) return false;
    auto* me = static_cast<QMouseEvent*>(ev);
    if (me->button() != Qt::LeftButton) return false;
    if (!rect().contains(mapFromGlobal(me->globalPosition().toPoint()))) return false;
    // The callback may rebuild the chart and delete this marker: keep a guard.
    QPointer<HotspotButton> eu(this);
    if (m_callback) m_callback(this);
    if (eu) Q_EMIT on_release();
    return true;
}

}  // namespace widgets

// The meta-object code of this file's classes, compiled with this file, whose headers are
// already read, instead of on its own.
#include "moc_hotspot_button.cpp"
