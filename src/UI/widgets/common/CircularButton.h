#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

// A raised round button: a filled circle with a white icon in its middle.
class CircularButton : public QAbstractButton {
    Q_OBJECT
public:
    CircularButton(const QIcon& icon, const QColor& fill, QWidget* parent = nullptr,
                   int iconSize = 28, int inset = 20);

    void setFillColor(const QColor& color);
    QColor fillColor() const { return _fill; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor _fill;
    int _iconSize;
    int _inset;
    bool _hovered = false;
};
