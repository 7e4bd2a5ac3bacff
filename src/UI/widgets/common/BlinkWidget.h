#pragma once

#include <QStackedWidget>

class ShownClock;

// Shows its two children in turn, each for one interval (the searching Bluetooth icon
// blinks this way). Starts with the first; the clock runs only while the widget is shown.
class BlinkWidget : public QStackedWidget {
    Q_OBJECT
public:
    BlinkWidget(QWidget* first, QWidget* second, int intervalMs = 500, QWidget* parent = nullptr);
    ~BlinkWidget() override;

    int shownIndex() const { return currentIndex(); }
    bool blinking() const;

private:
    ShownClock* _clock;
};
