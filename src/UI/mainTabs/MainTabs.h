#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "UI/mainTabs/TabVisibilityController.h"
#include "UI/popups/AppDialog.h"
#include "UI/popups/ConnectionDialog.h"
#include "UI/theme/LayoutMode.h"
#include "UI/widgets/ValueAnimation.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "bluetooth/NuxDeviceControl.h"
#include "utilities/Scheduler.h"

class AppDrawer;
class BottomBar;
class BottomDrawer;
class NuxAppBar;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class SnackBar;

// The home screen of the window, alive for the whole run: the five tab pages (Editor,
// Presets, Drums, Jam Tracks, Settings) in a bottom-bar layout (app bar, bottom
// navigation, pull-up volume drawer) or a side-drawer layout, chosen from the window
// size at every resize. It forwards key presses to the remote control, asks before the
// program is left, starts Bluetooth, and shows the connection dialog while an
// amplifier connects.
class MainTabs : public QWidget {
    Q_OBJECT
public:
    explicit MainTabs(QWidget* parent = nullptr);
    ~MainTabs() override;

    static constexpr int tabCount = TabVisibilityController::tabCount;
    static constexpr int presetsTab = 1;
    static constexpr int jamTracksTab = 3;
    static constexpr int settingsTab = 4;
    static constexpr qint64 connectionTimeoutMs = 10000;
    static constexpr qint64 failureDisplayMs = 3000;
    // The drop of the link stays told longer than a passing notice.
    static constexpr int linkLostNoticeMs = 8000;
    // The widest the volume drawer gets over a page.
    static constexpr int volumeDrawerMaxWidth = 560;

    // ---- state, for the screens around it and for tests
    // None while the window is narrower than 10 pixels (nothing is shown then).
    std::optional<LayoutMode> layoutMode() const { return _layout; }
    int pageIndex() const { return _pageIndex; }
    // A page not built yet is built here: a page is built when it is first reached.
    QWidget* page(int index);
    QWidget* currentPage() { return page(_pageIndex); }
    bool pageBuilt(int index) const { return _tabs.value(index) != nullptr; }
    bool volumeDrawerOpen() const { return _volumeDrawerOpen; }
    // The Presets page fills in its tab's handler, so reaching the handlers builds it.
    TabVisibilityController& visibilityController() {
        page(presetsTab);
        return _visibilityController;
    }

    // The frame of the layout in use; none for the parts of the other layout.
    NuxAppBar* appBar() const { return _appBar; }
    BottomBar* bottomBar() const { return _bottomBar; }
    BottomDrawer* volumeDrawer() const { return _volumeDrawer; }
    AppDrawer* drawer() const { return _drawer; }

    // The connection dialog while one is shown.
    ConnectionDialog* connectionDialog() const { return _connectionDialog; }
    // The bar that tells the progress of a connection the program makes by itself.
    SnackBar* connectionBar() const;
    bool connectionFailed() const { return _connectionFailed; }
    bool connectionTimeoutPending() const { return _timeout.isActive(); }

    // ---- what the frame calls
    // In the bottom-bar layout the pages slide over this time, easing in and out.
    static constexpr qint64 pageSlideMs = 300;
    // The layer that shows the slide while it runs, or nullptr.
    QWidget* pageSlide() const { return _slide; }
    // How far the slide has moved the pages, in pixels (towards the left when the new
    // page stands to the right); 0 without a slide.
    int pageSlideShift() const;
    void onSwitchPageIndex(int index);
    // A vertical drag over the bottom bar: upwards opens the volume drawer.
    void onBottomBarSwipe(qreal dy);
    void setVolumeDrawerOpen(bool open);

    // The exit question; answers true after "Yes" (once the amplifier is being let go).
    void willPop(NestedWillPopScope::Answer answer);
    AppDialog* exitDialog() const { return _exitDialog; }

    void connectionStateListener(DeviceConnectionState state);
    void onConnectionTimeout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPages();
    void rebuild();
    void buildNavBarLayout();
    void buildDrawerLayout();
    void clearFrame();
    void keepFocusOnShownPage();
    void makeRoomForNotices();
    // True when the key is used up.
    bool handleKey(QKeyEvent& event);
    bool pressFocusedButton(const QKeyEvent& event);
    // Escape or the back key while a page is open: that page steps back.
    bool goBack(const QKeyEvent& event);
    bool dialogOpen() const;
    bool typingInTextField() const;

    TabVisibilityController _visibilityController;
    QList<QWidget*> _tabs;
    int _pageIndex = 0;
    bool _volumeDrawerOpen = false;
    std::optional<LayoutMode> _layout;

    QVBoxLayout* _column = nullptr;
    QHBoxLayout* _row = nullptr;
    QWidget* _body = nullptr;
    QStackedWidget* _pageStack = nullptr;
    NuxAppBar* _appBar = nullptr;
    BottomBar* _bottomBar = nullptr;
    BottomDrawer* _volumeDrawer = nullptr;
    AppDrawer* _drawer = nullptr;

    // Connection dialog.
    bool _connectionFailed = false;
    // The drop of a complete link was told; its return will be too.
    bool _linkLostTold = false;
    // Told by the bar at each visit of a page during the drop where no line of the page
    // says it already.
    void tellLinkLost();
    QPointer<SnackBar> _linkLostBar;
    // The search for the lost amplifier ended without it.
    QPointer<SnackBar> _gaveUpBar;
    // Set exactly while a connection dialog is shown and not yet handled.
    std::function<void()> _dialogRefresh;
    QPointer<ConnectionDialog> _connectionDialog;
    QPointer<SnackBar> _connectionBar;
    // Counts the connections begun, so the end of a failed one touches no later one.
    quint64 _connectionSerial = 0;
    void closeConnectionProgress();
    TimerHandle _timeout;
    TimerHandle _failureDisplay;
    // The connecting bar counts the seconds of a connection that takes long.
    TimerHandle _connectingClock;
    qint64 _connectingSinceMs = 0;
    // The Bluetooth service does not take the writes, or a change was given up.
    QPointer<SnackBar> _stallBar;
    void onLinkStalled(bool stalled);
    TimerHandle _bluetoothStart;
    bool _bluetoothStarting = false;

    QPointer<AppDialog> _exitDialog;

    // The bottom-bar layout's page switch: the old page slides out and the new one in.
    void slidePages(const QPixmap& from, int direction);
    QPointer<QWidget> _slide;
    std::unique_ptr<ValueAnimation> _slideAnimation;

    // The key the hook last saw and the widget it has reached on its way up.
    const QEvent* _keyInFlight = nullptr;
    QPointer<QWidget> _keyStop;
};
