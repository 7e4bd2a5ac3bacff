#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

// The program's one round button: a raised filled circle with a white icon in its
// middle, the circle iconSize + 2 × inset across. The drum pages use it as it is, the
// jam-track pages' floating "+" (RoundActionButton) and the tracks page's bubble menu
// button are made of it.
class CircularButton : public QAbstractButton {
    Q_OBJECT
public:
    CircularButton(const QIcon& icon, const QColor& fill, QWidget* parent = nullptr,
                   int iconSize = 28, int inset = 20);

    void setFillColor(const QColor& color);
    // The room between the icon and the circle's edge; the circle grows or shrinks.
    void setInset(int inset);
    int inset() const { return _inset; }
    QColor fillColor() const { return _fill; }

    // Turns the icon about the circle's middle (the bubble menu's "+" turns as it opens).
    void setTurn(double radians);
    double turn() const { return _turn; }

    QSize sizeHint() const override;
    // The circle, within the widget (which has room for the shadow below it).
    QRectF circle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor _fill;
    int _iconSize;
    int _inset;
    double _turn = 0.0;
    bool _hovered = false;
};
