#pragma once

#include <QStackedWidget>

#include "utilities/Scheduler.h"

// Shows its two children in turn, each for one interval (the searching Bluetooth icon
// blinks this way). Starts with the first; the clock stops when the widget goes away.
class BlinkWidget : public QStackedWidget {
    Q_OBJECT
public:
    BlinkWidget(QWidget* first, QWidget* second, int intervalMs = 500, QWidget* parent = nullptr);
    ~BlinkWidget() override;

    int shownIndex() const { return currentIndex(); }

private:
    TimerHandle _clock;
};
