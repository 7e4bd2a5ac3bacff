/*
 * Showing the widget starts its periodic repaint and hiding it stops it, so callers only show or
 * hide it.
 */
#pragma once

#include <QColor>
#include <QWidget>

#include "utilities/Scheduler.h"

// An indeterminate progress spinner: an arc that turns and breathes while shown.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(int size = 36, QWidget* parent = nullptr);
    ~ProgressSpinner() override;

    void setColor(const QColor& color);
    bool isSpinning() const { return _frames.isActive(); }

    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _size;
    QColor _color;
    // Scheduler time of the latest show, from which each paint works out the arc.
    qint64 _startMs = 0;
    TimerHandle _frames;
};
