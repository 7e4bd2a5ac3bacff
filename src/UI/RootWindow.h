#pragma once

#include <QMainWindow>
#include <functional>

#include "utilities/Scheduler.h"

class MainTabs;

// The program's one window, titled "Tonewell", whose home screen is the main screen.
// Creating it creates the long-lived objects the screens reach through their static
// accessors (the device control first).
//
// Closing the window is the desktop's request to leave the main screen: the main
// screen asks first, and after "Yes" the window waits for the amplifier to let go (at
// most 2 s) before it closes.
class RootWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RootWindow(QWidget* parent = nullptr);
    ~RootWindow() override;

    MainTabs* mainTabs() const { return _mainTabs; }
    // After "Yes" and until the window has closed.
    bool isLeaving() const { return _leaving; }

    static constexpr qint64 disconnectWaitMs = 2000;
    // The line printed once the window's first frame has been painted (start-up
    // measurements wait for it).
    static const char* shownLine();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void leave();
    void finishLeaving();

    MainTabs* _mainTabs;
    bool _leaving = false;
    bool _closeApproved = false;
    bool _paintedOnce = false;
    TimerHandle _disconnectWait;
    QMetaObject::Connection _statusWatch;
};
