/*
 * Flips between two stacked pages each time a ShownClock ticks.
 */
#include "UI/widgets/common/BlinkWidget.h"

#include "UI/widgets/common/ShownClock.h"

BlinkWidget::BlinkWidget(QWidget* first, QWidget* second, int intervalMs, QWidget* parent)
    : QStackedWidget(parent) {
    addWidget(first);
    addWidget(second);
    setCurrentIndex(0);
    // The interval is at least 1 ms, and 1 - currentIndex() swaps 0 and 1, so there must be
    // exactly two pages.
    _clock = new ShownClock(this, std::max(1, intervalMs),
                            [this] { setCurrentIndex(1 - currentIndex()); });
    _clock->setWanted(true);
}

BlinkWidget::~BlinkWidget() = default;

bool BlinkWidget::blinking() const {
    return _clock->isRunning();
}
