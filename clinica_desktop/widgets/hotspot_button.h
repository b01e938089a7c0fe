#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace widgets {

// A tooth marker: a plain widget whose box is its hit area, with a filled circle drawn in
// its centre. A mouse release that ends inside the box calls the release callback (and is
// consumed), wherever the press began and whether or not the circle is shown.
class HotspotButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool indicator_visible READ indicator_visible WRITE set_indicator_visible)
    Q_PROPERTY(bool hovered READ hovered WRITE set_hovered)
    Q_PROPERTY(double base_d READ base_d WRITE set_base_d)
    Q_PROPERTY(double hover_extra READ hover_extra WRITE set_hover_extra)
    Q_PROPERTY(QColor color_rgba READ color_rgba WRITE set_color_rgba)
    Q_PROPERTY(int anotacoes READ anotacoes WRITE set_anotacoes)

public:
    using Callback = std::function<void(HotspotButton*)>;

    explicit HotspotButton(QWidget* parent = nullptr, Callback on_release = {});
    ~HotspotButton() override;

    bool indicator_visible() const { return m_indicator_visible; }
    bool hovered() const { return m_hovered; }
    double base_d() const { return m_base_d; }
    double hover_extra() const { return m_hover_extra; }
    QColor color_rgba() const { return m_color; }
    // Annotations of this tooth on the chart. A tooth with any is drawn as treated: the same
    // circle, filled with cor_tratado() and ringed in white inside a thin outline of
    // cor_contorno_tratado(), instead of color_rgba.
    int anotacoes() const { return m_anotacoes; }
    static QColor cor_tratado();
    static QColor cor_contorno_tratado();
    // Diameter of the circle as drawn now.
    double diametro() const { return m_base_d + (m_hovered ? m_hover_extra : 0.0); }

    void set_indicator_visible(bool v);
    void set_hovered(bool v);
    void set_base_d(double v);
    void set_hover_extra(double v);
    void set_color_rgba(const QColor& c);
    // The colour as four fractions (red, green, blue, alpha).
    void set_color_rgba(double r, double g, double b, double a);
    void set_anotacoes(int n);
    void set_callback(Callback cb) { m_callback = std::move(cb); }

Q_SIGNALS:
    void on_release();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    bool m_indicator_visible = true;
    bool m_hovered = false;
    double m_base_d = 10.0;
    double m_hover_extra = 3.0;
    QColor m_color = QColor::fromRgbF(0.05f, 0.55f, 1.0f, 0.6f);
    int m_anotacoes = 0;
    Callback m_callback;
};

}  // namespace widgets
