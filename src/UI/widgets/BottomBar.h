#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <optional>

// The bottom navigation of the bottom-bar layout: five fixed items in tab order, the
// current one in white with a larger label. A tap selects an item; a vertical drag
// over the bar is reported instead (it pulls the volume drawer up or down).
class BottomBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomBar(QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return _current; }

    // The item under a point of the bar, or -1.
    int itemAt(const QPointF& pos) const;
    QRect itemRect(int index) const;

    static constexpr int itemCount = 5;
    static constexpr int barHeight = 58;
    static constexpr int iconSize = 24;
    static constexpr int selectedLabelSize = 14;
    static constexpr int labelSize = 12;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void pageSelected(int index);
    // One movement of a vertical drag; dy < 0 is upwards.
    void verticalDragged(qreal dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // An item's label as it fits its width at its size (selected or not): laying a text
    // out to elide it costs more than drawing it, so it is done once per width.
    const QString& shownLabel(int index, bool selected) const;
    QFont labelFont(bool selected) const;

    int _current = 0;
    mutable QString _shown[2][itemCount];
    mutable int _shownForWidth = -1;
    std::optional<QPointF> _press;
    QPointF _last;
    bool _dragging = false;
};
