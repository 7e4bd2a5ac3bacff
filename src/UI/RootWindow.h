#pragma once

#include <QMainWindow>
#include <functional>

#include "utilities/Scheduler.h"

class MainTabs;

// The program's one window, titled "Tonewell", whose home screen is the main screen.
// Creating it creates the long-lived objects the screens reach through their static
// accessors (the device control first; createState() makes the first of them before the
// window, so that they are there before the theme).
//
// Closing the window is the desktop's request to leave the main screen: the open pages
// close first, the top one first, each asking its leave guards; then the main screen
// asks, and after "Yes" the window waits for the amplifier to let go (at
// most 2 s) and for the last changes to reach the files before it closes. A file whose
// write does not end in the quit's time (a disk that does not answer) is named in the
// window, and by a desktop notification, before the window goes.
//
// Notices of the core (UserNotices) show in a snack bar once the window is up.
class RootWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RootWindow(QWidget* parent = nullptr);
    ~RootWindow() override;

    // The root's state, in this order: the device control (with the BLE handler and the
    // models restored from the preferences), the preferences themselves, the track
    // library (its files read now) and the remote controllers. Made before the theme; the
    // window makes them too where they are not there yet.
    static void createState();

    MainTabs* mainTabs() const { return _mainTabs; }
    // After "Yes" and until the window has closed.
    bool isLeaving() const { return _leaving; }
    // The system ends the program (the session closes): leaves as after "Yes", without
    // the question.
    void leaveWithoutAsking();

    static constexpr qint64 disconnectWaitMs = 2000;
    // How long the window stays, at the end of a quit, to tell what could not be
    // written.
    static constexpr qint64 unwrittenShownMs = 1000;
    // The window told (and the desktop was notified) that changes could not be written.
    bool toldUnwritten() const { return _toldUnwritten; }
    // The line printed once the window's first frame has been painted (start-up
    // measurements wait for it).
    static const char* shownLine();

Q_SIGNALS:
    // Once, right after the shown line: what can wait for the first frame starts here.
    void firstFrameShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void leave();
    void finishLeaving();
    // Once the files have what they can get: closes, after telling what they lack.
    void closeOnceWritten();
    // What the core had to tell the user (a data file it could not read), once the
    // window is up.
    void showNotices();

    MainTabs* _mainTabs;
    bool _leaving = false;
    bool _closeApproved = false;
    bool _paintedOnce = false;
    bool _toldUnwritten = false;
    TimerHandle _disconnectWait;
    QMetaObject::Connection _statusWatch;
};
