#pragma once

#include <QLabel>

namespace widgets {

// A one-line label that shows a patient's name ("Paciente atual: …"). However narrow the
// window, the name is never cut off unseen: when the text does not fit it ends in "…" and
// the whole text shows on hover. text() always holds the whole text, so a screen reader
// reads it all. Its minimum width is small, so a long name never widens the window.
class RotuloNome : public QLabel {
    Q_OBJECT

public:
    explicit RotuloNome(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // As wide as its least width: a long name never widens the layout it is in (the agenda's
    // calendar was squeezed by a long alert line); the layout gives it the room there is.
    QSize sizeHint() const override;
    // Whether the text is shortened at the current width.
    bool cortado() const;
    // The text as drawn now (the whole text, or its shortened form).
    QString texto_visivel() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    QRect area_texto() const;
};

}  // namespace widgets
