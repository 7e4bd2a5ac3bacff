#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "utilities/Scheduler.h"

class QHBoxLayout;
class QLabel;

// A row of the jam-track lists: a title, highlighted (white on dark blue) when selected,
// and a trailing part: a selection circle or any widget (a menu button, an arrow). A
// press held for longPressMs without moving is a long press; a shorter one a tap.
class SelectableRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 longPressMs = 500;
    static constexpr int rowHeight = 56;
    static inline const QColor selectedBackground{0x0D, 0x47, 0xA1};

    enum class Mark { none, checked, unchecked };

    explicit SelectableRow(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    void setSelected(bool on);
    bool isSelected() const { return _selected; }
    void setMark(Mark mark);
    Mark mark() const { return _mark; }
    // Shown at the end of the row while there is no mark; owned by the row.
    void setTrailing(QWidget* widget);
    QWidget* trailing() const { return _trailing; }

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateLook();

    QLabel* _title;
    QLabel* _markIcon;
    QWidget* _trailing = nullptr;
    QHBoxLayout* _row;
    bool _selected = false;
    Mark _mark = Mark::none;
    bool _pressed = false;
    bool _held = false;
    QPointF _pressAt;
    TimerHandle _hold;
};
