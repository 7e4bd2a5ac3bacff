#pragma once

#include <QPoint>
#include <QWidget>

#include "utilities/Scheduler.h"

class QHBoxLayout;
class QLabel;

// One row of the jam-track lists: an optional drag handle at the start, a title with an
// optional subtitle, and an optional trailing control. A press held still for
// longPressMs is a long press (reported with where the pointer went down); a press
// released on the row without one is a tap. A press that turns into a scroll is
// neither.
class JamListRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 longPressMs = 500;
    static constexpr int handleWidth = 56;

    JamListRow(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // A grey drag handle at the start of the row, handleWidth wide and as high as the row.
    QWidget* addHandle();
    QWidget* handle() const { return _handle; }
    // Takes the widget; it sits at the end of the row.
    void setTrailing(QWidget* widget);
    QWidget* trailing() const { return _trailing; }
    void setInsets(int left, int right);

    // Selected rows show white text on dark blue.
    void setSelected(bool on);
    bool isSelected() const { return _selected; }
    // The row being dragged is drawn on grey 700.
    void setDragging(bool on);
    bool isDragging() const { return _dragging; }
    // Rows that take no long press (read-only lists).
    void setLongPressEnabled(bool on) { _longPressEnabled = on; }

    QString title() const;
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }

Q_SIGNALS:
    void tapped();
    void pointerDown(QPoint globalPos);
    void longPressed(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();
    void elide();

    QHBoxLayout* _row;
    QLabel* _title;
    QLabel* _subtitle;
    QString _fullTitle;
    QWidget* _handle = nullptr;
    QWidget* _trailing = nullptr;
    bool _selected = false;
    bool _dragging = false;
    bool _longPressEnabled = true;
    bool _pressed = false;
    bool _longPressFired = false;
    QPoint _pressGlobal;
    TimerHandle _longPress;
};
