#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>

namespace comum {

// Which program creates the widget. The calculator's buttons force a transparent,
// image-less background whatever their creator or layout sets.
enum class VarianteBotao { Clinica, Quelvara };

// The text a label shows, as plain words on one line (rich text reduced to its words).
QString texto_visivel(const QLabel* rotulo);

// Shared press/release behaviour: a press over the widget followed by a release over it
// fires on_release(). Space and Enter do the same when the widget has keyboard focus, and so
// does the press action of assistive technology, which reads it as a button named by its
// accessible name or, without one, by the text it shows.
class BotaoBase : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString background_normal READ background_normal WRITE set_background_normal)
    Q_PROPERTY(QString background_down READ background_down WRITE set_background_down)
    Q_PROPERTY(QColor background_color READ background_color WRITE set_background_color)

public:
    explicit BotaoBase(QWidget* parent, VarianteBotao variante);

    QString background_normal() const { return m_bg_normal; }
    QString background_down() const { return m_bg_down; }
    QColor background_color() const { return m_bg_color; }
    void set_background_normal(const QString& v);
    void set_background_down(const QString& v);
    void set_background_color(const QColor& c);
    bool pressionado() const { return m_pressionado; }

Q_SIGNALS:
    void on_release();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_fundo_fixo = false;
    bool m_pressionado = false;
    QString m_bg_normal;
    QString m_bg_down;
    QColor m_bg_color{255, 255, 255, 255};
};

// An image (from the file named by `source`) that behaves as a button.
class ImageButton : public BotaoBase {
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE set_source)

public:
    explicit ImageButton(QWidget* parent = nullptr, VarianteBotao variante = VarianteBotao::Clinica);
    QString source() const { return m_source; }
    void set_source(const QString& caminho);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void atualizar_pixmap();
    QString m_source;
    QPixmap m_original;
    QString m_chave;  // identifies the decoded picture in the shared cache
};

// A text label that behaves as a button.
class LabelButton : public BotaoBase {
    Q_OBJECT
public:
    explicit LabelButton(QWidget* parent = nullptr, VarianteBotao variante = VarianteBotao::Clinica);
};

}  // namespace comum
