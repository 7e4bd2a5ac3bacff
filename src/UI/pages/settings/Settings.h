#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "utilities/Scheduler.h"

class PageNavigator;
class QScrollArea;
class QVBoxLayout;

// The delay-time unit; its index is the preference "timeUnit".
enum class TimeUnit { BPM = 0, Seconds = 1 };

// The fifth tab: the application's preferences, the amplifier model chosen for editing
// without an amplifier, the current model's settings block, the Bluetooth box, the entry
// to the advanced settings and the version row whose seventh tap reveals the developer
// rows. Pages opened from the tab stack above it inside the tab.
class Settings : public QWidget {
    Q_OBJECT
public:
    explicit Settings(QWidget* parent = nullptr);
    ~Settings() override;

    // Process-wide: set by the seventh tap on "App Version" of any state of the tab,
    // never stored; it starts false in every run.
    static bool developerMode();
    static void setDeveloperMode(bool on);

    // The remote-control pages, which another part of the program provides. Until it is
    // installed the row is shown but does nothing. The page's windowTitle() becomes the
    // title of its bar.
    using PageFactory = std::function<QWidget*()>;
    static void setRemoteControlPageFactory(PageFactory factory);

    PageNavigator* navigator() const { return _navigator; }
    int versionTaps() const { return _versionTaps; }
    // Builds the rows anew from the preferences and the current model.
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What a change of the model or of Bluetooth does: a rebuild now while the tab shows,
    // else once it is shown again.
    void rebuildWhenShown();
    // A Bluetooth event: the tab is built anew only when what it shows of Bluetooth has
    // changed (a scan of the search for a lost amplifier sends several events; the list
    // of found amplifiers follows them by itself).
    void onBluetoothEvent();
    void addRow(QWidget* row);
    void buildPreferenceRows();
    void buildDeviceRows(bool connected);
    void buildBluetoothBox(bool connected);
    void buildTrailingRows();
    void openPage(QWidget* page);
    void onVersionTap();

    PageNavigator* _navigator;
    QScrollArea* _scroll;
    QPointer<QWidget> _content;
    QVBoxLayout* _rows = nullptr;
    QString _appVersion;
    int _versionTaps = 0;
    bool _stale = false;
    // What the tab showed of Bluetooth when it was built.
    QString _bluetoothShown;
    TimerHandle _locationWait;
};
