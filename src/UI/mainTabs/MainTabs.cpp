#include "UI/mainTabs/MainTabs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "UI/mainTabs/HidKeySink.h"
#include "UI/pages/drums/DrumsPage.h"
#include "UI/pages/jamTracks/JamTracks.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/pages/presets/PresetList.h"
#include "UI/pages/settings/Settings.h"
#include "UI/pages/tuner/TunerPage.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/AppDialog.h"
#include "UI/popups/ConnectionDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/utils/FocusScroll.h"
#include "UI/utils/HidKeyMap.h"
#include "UI/widgets/AppDrawer.h"
#include "UI/widgets/BottomBar.h"
#include "UI/widgets/BottomDrawer.h"
#include "UI/widgets/NuxAppBar.h"
#include "UI/widgets/TunerButton.h"
#include "UI/widgets/VolumeSlider.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/BLEMidiHandler.h"
#include "utilities/DebugPrint.h"

MainTabs::MainTabs(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MainTabs"));
    // The screen takes the focus only to hear keys: it is no control to mark, and no
    // stop of Tab, where the focus showed nowhere.
    setFocusPolicy(Qt::ClickFocus);
    FocusMark::install();
    focus_scroll::install();
    FocusMark::setPaintsOwnMark(this);
    // The key hook sees every key of the screen before the focused control does.
    QApplication::instance()->installEventFilter(this);

    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    // The screen adapts to any size, down to showing nothing below 10 pixels.
    _row->setSizeConstraint(QLayout::SetNoConstraint);
    _column = new QVBoxLayout();
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _row->addLayout(_column, 1);

    _body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    _pageStack = new QStackedWidget(_body);
    bodyLayout->addWidget(_pageStack);
    _column->addWidget(_body, 1);

    createPages();
    TunerButton::setOpener([](QWidget* context) { TunerPage::open(context); });

    new NestedWillPopScope(
        this, [this](NestedWillPopScope::Answer answer) { willPop(std::move(answer)); });

    auto& control = NuxDeviceControl::instance();
    connect(&control, &NuxDeviceControl::connectStatus, this, &MainTabs::connectionStateListener);
    connect(&control, &NuxDeviceControl::changed, this, &MainTabs::rebuild);
    // The search for a lost amplifier ended without it: from now on the user connects it.
    connect(
        &BLEMidiHandler::instance(), &BLEMidiHandler::reconnectGaveUp, this,
        [this](const BLEDevice& amplifier) {
            _gaveUpBar = SnackBar::showUntilRead(
                window(),
                amplifier.name + QStringLiteral(" was not found again: it is no longer looked for. "
                                                "Connect it from Settings with Scan."),
                SnackBar::Kind::Warning);
        });
    connect(&BLEMidiHandler::instance(), &BLEMidiHandler::linkStalled, this,
            &MainTabs::onLinkStalled);
    connect(&BLEMidiHandler::instance(), &BLEMidiHandler::packetLost, this, [this] {
        SnackBar::show(window(),
                       QStringLiteral("A change did not reach the amplifier: the window shows "
                                      "the amplifier's values again"),
                       SnackBar::Kind::Error, linkLostNoticeMs);
    });

    // The pages lie above the notices' strip: a notice that comes or goes covers nothing,
    // and what stands at the top of a page stays where it is.
    connect(&SnackBarPlacement::instance(), &SnackBarPlacement::changed, this,
            [this](QWidget* host) {
                if (host == window()) makeRoomForNotices();
            });

    rebuild();
}

void MainTabs::onLinkStalled(bool stalled) {
    if (!stalled) {
        if (_stallBar) _stallBar->dismiss();
        return;
    }
    // Until the service answers: the bar goes when it does.
    _stallBar = SnackBar::show(window(),
                               QStringLiteral("The amplifier's Bluetooth is not answering: "
                                              "changes wait until it does"),
                               SnackBar::Kind::Warning, 24 * 3600 * 1000);
}

MainTabs::~MainTabs() {
    _connectingClock.cancel();
    // The notices go with the screen: it makes no more room for them.
    disconnect(&SnackBarPlacement::instance(), nullptr, this, nullptr);
    _bluetoothStart.cancel();
    _timeout.cancel();
    _failureDisplay.cancel();
}

// One page per tab, chosen by the tab's index; the Presets page gets the visibility
// handler of its tab. Only the shown page is built at start-up: the others cost most of
// an empty start-up, and about 3 MB a run that never opens them, so each is built when
// it is first reached. Every page reads what it shows from the stores when it is built,
// so nothing it would have heard while not built is missed.
void MainTabs::createPages() {
    _tabs.fill(nullptr, tabCount);
    page(_pageIndex);
}

QWidget* MainTabs::page(int index) {
    if (index < 0 || index >= _tabs.size()) return nullptr;
    if (QWidget* built = _tabs.at(index)) return built;
    QWidget* page = nullptr;
    if (index == 0) {
        page = new PresetEditor(_pageStack);
    } else if (index == presetsTab) {
        PresetList::Options presets;
        presets.visibilityHandler = &_visibilityController.getEventHandler();
        page = new PresetList(presets, _pageStack);
    } else if (index == 2) {
        page = new DrumsPage(_pageStack);
    } else if (index == jamTracksTab) {
        page = new JamTracks(_pageStack);
    } else {
        page = new Settings(_pageStack);
    }
    _tabs[index] = page;
    _pageStack->addWidget(page);
    return page;
}

void MainTabs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
}

void MainTabs::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The key handler of the main screen listens as soon as it is shown; a control that
    // asked for the focus while hidden (in a page not shown) does not get it.
    if (!focusWidget() || !focusWidget()->isVisible()) setFocus(Qt::OtherFocusReason);
    // Not awaited, and only once the screen is up: loading Bluetooth takes a few
    // milliseconds that the first frame need not wait for. From then on an adapter that
    // turns on starts the scan and the automatic connection.
    if (!_bluetoothStarting) {
        _bluetoothStarting = true;
        _bluetoothStart =
            Scheduler::instance().singleShot(0, [] { BLEMidiHandler::instance().initBle(); });
    }
}

void MainTabs::clearFrame() {
    delete _appBar;
    _appBar = nullptr;
    delete _bottomBar;
    _bottomBar = nullptr;
    delete _volumeDrawer;
    _volumeDrawer = nullptr;
    delete _drawer;
    _drawer = nullptr;
}

void MainTabs::buildNavBarLayout() {
    NuxAppBar::Options bar;
    _appBar = new NuxAppBar(bar, this);
    _column->insertWidget(0, _appBar);

    _bottomBar = new BottomBar(this);
    _bottomBar->setCurrentIndex(_pageIndex);
    connect(_bottomBar, &BottomBar::pageSelected, this, &MainTabs::onSwitchPageIndex);
    connect(_bottomBar, &BottomBar::verticalDragged, this, &MainTabs::onBottomBarSwipe);
    _column->addWidget(_bottomBar);
    // The notices at the bottom of the window stand above the tabs, never over them.
    SnackBar::keepClearOf(_bottomBar);

    _volumeDrawer =
        new BottomDrawer(new VolumeSlider(QStringLiteral("Volume")), _volumeDrawerOpen, _body);
    connect(_volumeDrawer, &BottomDrawer::toggleRequested, this, &MainTabs::setVolumeDrawerOpen);
    _volumeDrawer->anchorToParentBottom(volumeDrawerMaxWidth);
    // Tab meets the handle where the eye does: after the page, above the navigation.
    QWidget::setTabOrder(_bottomBar->previousInFocusChain(), _volumeDrawer);
    QWidget* last = _volumeDrawer;
    while (_volumeDrawer->isAncestorOf(last->nextInFocusChain())) last = last->nextInFocusChain();
    QWidget::setTabOrder(last, _bottomBar);
    // Nor over the volume drawer's handle: a notice that stays until tapped would keep
    // the drawer shut meanwhile.
    SnackBar::keepClearOf(_volumeDrawer);
    // Parts added to a shown screen would otherwise appear only on a later turn.
    _appBar->show();
    _bottomBar->show();
    _volumeDrawer->show();
}

void MainTabs::buildDrawerLayout() {
    _drawer = new AppDrawer([this](int i) { onSwitchPageIndex(i); }, _pageIndex, this);
    _row->insertWidget(0, _drawer);
    SnackBar::keepClearOf(_drawer);
    _drawer->show();
}

// Runs at every change that the screen shows: a resize (which may switch the layout),
// a page switch, the volume drawer, a change of the device control.
void MainTabs::rebuild() {
    std::optional<LayoutMode> mode;
    if (width() >= 10) mode = getLayoutMode(size());
    if (mode != _layout) {
        const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
        clearFrame();
        _layout = mode;
        if (mode == LayoutMode::navBar) buildNavBarLayout();
        if (mode == LayoutMode::drawer) buildDrawerLayout();
        if (hadFocus) setFocus(Qt::OtherFocusReason);
    }
    _body->setVisible(mode.has_value());
    _pageStack->setCurrentWidget(page(_pageIndex));
    keepFocusOnShownPage();
    if (_bottomBar) _bottomBar->setCurrentIndex(_pageIndex);
    if (_drawer) _drawer->setCurrentIndex(_pageIndex);
    const bool handleShown = _volumeDrawer && _pageIndex != jamTracksTab;
    if (_volumeDrawer) {
        _volumeDrawer->setVisible(handleShown);
        _volumeDrawer->setOpen(_volumeDrawerOpen);
    }
    makeRoomForNotices();
}

// The closed drawer's handle stands in a strip of its own under the page, so that it
// covers none of the page's controls (a button or slider at the bottom centre); the
// notices stand above it, and the page above them.
void MainTabs::makeRoomForNotices() {
    const bool handleShown = _volumeDrawer && _pageIndex != jamTracksTab;
    int room = handleShown ? BottomDrawer::handleHeight : 0;
    QWidget* host = window();
    const int bodyBottom = _body->mapTo(host, QPoint(0, _body->height())).y();
    room = std::max(room, bodyBottom - SnackBar::stripTop(host));
    const QMargins had = _body->layout()->contentsMargins();
    if (had.bottom() == room) return;
    _body->layout()->setContentsMargins(0, 0, 0, room);
    // At once, not on a later turn: the page is never drawn under a notice.
    _body->layout()->activate();
}

// The focus never stays in a page that is not shown: a hidden control would keep the
// keys and be announced as focused. It falls back to the screen, from which Tab goes on.
void MainTabs::keepFocusOnShownPage() {
    QWidget* focus = window()->focusWidget();
    if (focus && _pageStack->isAncestorOf(focus) && !currentPage()->isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

void MainTabs::onSwitchPageIndex(int index) {
    if (index < 0 || index >= tabCount) return;
    // A page not built yet would miss its own visibility calls.
    page(_pageIndex);
    page(index);
    _visibilityController.onTabChanged(_pageIndex, index);
    const int direction = index > _pageIndex ? 1 : index < _pageIndex ? -1 : 0;
    const bool slides = direction != 0 && _layout == LayoutMode::navBar && _pageStack->isVisible();
    const QPixmap from = slides ? _pageStack->grab() : QPixmap();
    _pageIndex = index;
    rebuild();
    if (slides) slidePages(from, direction);
    if (_linkLostTold) tellLinkLost();
}

namespace {

// Draws the two pages side by side, shifted by the slide's progress.
class PageSlide : public QWidget {
public:
    PageSlide(QWidget* parent, QPixmap from, QPixmap to, int direction)
        : QWidget(parent), _from(std::move(from)), _to(std::move(to)), _direction(direction) {
        setObjectName(QStringLiteral("PageSlide"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // A picture only: clicks reach the page shown under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setProgress(double t) {
        _t = t;
        update();
    }
    int shift() const { return int(std::lround(_t * width())) * _direction; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const int shift = this->shift();
        p.drawPixmap(-shift, 0, _from);
        p.drawPixmap(_direction * width() - shift, 0, _to);
    }

private:
    QPixmap _from;
    QPixmap _to;
    int _direction;
    double _t = 0;
};

}  // namespace

int MainTabs::pageSlideShift() const {
    auto* slide = static_cast<PageSlide*>(_slide.data());
    return slide ? slide->shift() : 0;
}

void MainTabs::slidePages(const QPixmap& from, int direction) {
    delete _slide;
    const QPixmap to = _pageStack->grab();
    auto* slide = new PageSlide(_pageStack->parentWidget(), from, to, direction);
    slide->setGeometry(_pageStack->geometry());
    slide->show();
    slide->raise();
    // The volume drawer stays over the pages.
    if (_volumeDrawer) _volumeDrawer->raise();
    _slide = slide;
    QPointer<PageSlide> guard(slide);
    _slideAnimation = std::make_unique<ValueAnimation>(
        0.0, pageSlideMs,
        [guard](double t) {
            if (guard) guard->setProgress(t);
        },
        [this] {
            // Once there, nothing is left running or covering the page.
            if (_slide) _slide->deleteLater();
            _slide = nullptr;
        });
    _slideAnimation->animateTo(1.0);
}

void MainTabs::onBottomBarSwipe(qreal dy) {
    setVolumeDrawerOpen(dy < 0);
}

void MainTabs::setVolumeDrawerOpen(bool open) {
    _volumeDrawerOpen = open;
    rebuild();
}

// ---- keys --------------------------------------------------------------------------------

bool MainTabs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The application's filter sees a key at each widget it travels up through (the
    // focused one first, then its parents while they leave it unused); only the first
    // stop is the hook's.
    if (event == _keyInFlight && _keyStop && widget == _keyStop->parentWidget()) {
        _keyStop = widget;
        return false;
    }
    _keyInFlight = event;
    _keyStop = widget;
    // The pages over the window lie over this screen, not inside it: their keys are the
    // screen's too, so hotkeys work while a page is open.
    if (widget != this && !isAncestorOf(widget) &&
        !PageNavigator::isOverWindowPage(window(), widget))
        return false;
    return handleKey(*static_cast<QKeyEvent*>(event));
}

bool MainTabs::typingInTextField() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window()) return false;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(focus)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return !plain->isReadOnly();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) return !spin->isReadOnly();
    return false;
}

bool MainTabs::dialogOpen() const {
    const auto dialogs = window()->findChildren<QDialog*>();
    for (const QDialog* d : dialogs)
        if (d->isVisible() && d->isModal()) return true;
    return false;
}

bool MainTabs::handleKey(QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) return false;
    // Escape and the back key step back out of the page on top, as its back arrow does.
    if (goBack(event)) return true;
    // The back key is never a hotkey, and no one else's either.
    if (!HidKeyMap::shouldForward(event)) return true;
    // While a dialog is open its keys are its own (Escape above all).
    if (dialogOpen()) return false;
    // Keys a text field passes on (Enter, arrows, Escape) while the user types in it are
    // part of the typing, not hotkeys.
    if (typingInTextField()) return false;
    // A key assigned to a hotkey runs it and does nothing else; any other key does its
    // usual job on the focused control (Tab moves the focus, an arrow moves a slider).
    if (HidKeySink::instance().onHIDData(HidKeyMap::fromKeyEvent(event))) return true;
    return pressFocusedButton(event);
}

bool MainTabs::goBack(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Escape && event.key() != Qt::Key_Back) return false;
    if (dialogOpen()) return false;
    const QList<PageNavigator*> shown = PageNavigator::shownIn(window());
    if (shown.isEmpty()) return false;
    // A held key closes one page, not every page under it.
    if (!event.isAutoRepeat()) shown.first()->back();
    return true;
}

bool MainTabs::pressFocusedButton(const QKeyEvent& event) {
    // Outside a dialog a button takes only Space; Enter presses it too, as on a desktop.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    if (event.modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    // The screen's own buttons, and those of the pages over it.
    const bool ours =
        button && (isAncestorOf(button) || PageNavigator::isOverWindowPage(window(), button));
    if (!ours || !button->isEnabled() || PageNavigator::isCovered(button)) return false;
    if (!event.isAutoRepeat()) button->click();
    return true;
}

// ---- leaving -----------------------------------------------------------------------------

void MainTabs::willPop(NestedWillPopScope::Answer answer) {
    if (_exitDialog) {
        // Asked again while the question is open: the open question answers.
        _exitDialog->raise();
        _exitDialog->activateWindow();
        return;
    }
    _exitDialog = AlertDialogs::showConfirmDialog(
        this, QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Are you sure?"),
        [answer = std::move(answer)](bool yes) {
            if (yes) BLEMidiHandler::instance().disconnectDevice();
            answer(yes);
        },
        QStringLiteral("Exit Tonewell?"), AppColors::red);
}

// ---- connection dialog -----------------------------------------------------------------

void MainTabs::connectionStateListener(DeviceConnectionState state) {
    switch (state) {
        case DeviceConnectionState::connectionBegin: {
            // A dialog already up keeps its running timeout.
            if (_dialogRefresh) return;
            _connectionFailed = false;
            ++_connectionSerial;
            if (NuxDeviceControl::instance().connectionUnasked()) {
                // The program connects by itself (at start, or the amplifier back after a
                // drop): the window stays the user's, and a click made meanwhile does
                // what it does at any other time.
                _connectionDialog = nullptr;
                // Progress, not a failure.
                _connectionBar = SnackBar::show(window(), QStringLiteral("Connecting"),
                                                SnackBar::Kind::Info, connectionTimeoutMs);
                // A connection that takes long says how long it has been at it.
                _connectingSinceMs = Scheduler::instance().nowMs();
                _connectingClock = Scheduler::instance().periodic(1000, [this] {
                    if (!_connectionBar || _connectionFailed) return _connectingClock.cancel();
                    const qint64 s = (Scheduler::instance().nowMs() - _connectingSinceMs) / 1000;
                    _connectionBar->setText(QStringLiteral("Connecting… %1 s").arg(s));
                });
                _dialogRefresh = [this] {
                    _connectingClock.cancel();
                    if (!_connectionFailed) return;
                    _connectionBar = SnackBar::show(window(), QStringLiteral("Connection Failed!"),
                                                    SnackBar::Kind::Error, failureDisplayMs);
                };
            } else {
                auto* dialog = new ConnectionDialog(window());
                _connectionDialog = dialog;
                QPointer<ConnectionDialog> guard(dialog);
                _dialogRefresh = [this, guard] {
                    if (guard) guard->setFailed(_connectionFailed);
                };
                _dialogRefresh();
                dialog->present();
            }
            _timeout.cancel();
            _timeout = Scheduler::instance().singleShot(connectionTimeoutMs,
                                                        [this] { onConnectionTimeout(); });
            break;
        }
        case DeviceConnectionState::presetsLoaded:
            if (NuxDeviceControl::instance().isConnectionComplete()) {
                _dialogRefresh = nullptr;
                if (_timeout.isActive()) {
                    _timeout.cancel();
                    closeConnectionProgress();
                }
            }
            debugPrint(QStringLiteral("presets loaded"));
            break;
        case DeviceConnectionState::connectionComplete:
            _dialogRefresh = nullptr;
            if (_timeout.isActive()) {
                _timeout.cancel();
                closeConnectionProgress();
            } else if (_failureDisplay.isActive()) {
                // Complete after all (the link answered late): the amplifier is kept, and
                // the failure is no longer said.
                _failureDisplay.cancel();
                closeConnectionProgress();
            }
            // The news of the drop is over: its notices go.
            if (_linkLostBar) _linkLostBar->dismiss();
            if (_gaveUpBar) _gaveUpBar->dismiss();
            if (std::exchange(_linkLostTold, false))
                SnackBar::show(window(), QStringLiteral("The amplifier is connected again"),
                               SnackBar::Kind::Success);
            break;
        case DeviceConnectionState::disconnected:
            // Only the Bluetooth icon would change otherwise, while the sliders go on
            // moving and nothing reaches the amplifier.
            if (NuxDeviceControl::instance().linkDropped() && !_linkLostTold) {
                _linkLostTold = true;
                tellLinkLost();
            }
            break;
    }
}

// The page shown says it itself (the editor's line, the Drums tab's, a settings page's
// notice): the bar would say it a second time. A page without such a line gets the bar
// each time it is shown during the drop, so no page looks as if the amplifier were there.
void MainTabs::tellLinkLost() {
    if (AmpLinkNotice::shownIn(window())) {
        if (_linkLostBar) _linkLostBar->dismiss();
        return;
    }
    const auto& control = NuxDeviceControl::instance();
    if (!_linkLostTold || !control.linkDropped()) return;
    // Still standing from the page before: it goes on saying it.
    const std::vector<SnackBar*> standing = SnackBar::all(window());
    if (std::find(standing.begin(), standing.end(), _linkLostBar.data()) != standing.end()) return;
    _linkLostBar = SnackBar::show(
        window(), QStringLiteral("The amplifier is disconnected: changes no longer reach it"),
        SnackBar::Kind::Warning, linkLostNoticeMs);
}

void MainTabs::onConnectionTimeout() {
    _connectionFailed = true;
    if (!_dialogRefresh) return;
    _dialogRefresh();
    QPointer<ConnectionDialog> failed = _connectionDialog;
    QPointer<SnackBar> failedBar = _connectionBar;
    const quint64 serial = _connectionSerial;
    const bool unasked = !_connectionDialog;
    _failureDisplay = Scheduler::instance().singleShot(
        failureDisplayMs, [this, failed, failedBar, serial, unasked] {
            // The failed connection's progress goes away; a newer connection's (begun after a
            // completion during the failure display) keeps its own refresh.
            if (failed) failed->closeThen(nullptr);
            if (failedBar) failedBar->dismiss();
            if (serial == _connectionSerial) _dialogRefresh = nullptr;
            // A connection the program made by itself is tried again later; one the user
            // asked for is the user's to try again.
            if (unasked)
                BLEMidiHandler::instance().dropToLookAgain();
            else
                BLEMidiHandler::instance().disconnectDevice();
        });
}

SnackBar* MainTabs::connectionBar() const {
    return _connectionBar;
}

void MainTabs::closeConnectionProgress() {
    _connectingClock.cancel();
    if (_connectionDialog) _connectionDialog->closeThen(nullptr);
    if (_connectionBar) _connectionBar->dismiss();
}
