#include "UI/RootWindow.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <algorithm>

#include "UI/mainTabs/MainTabs.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/setlist_player/SetlistPlayerHotkeys.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "audio/widgets/JamTrackPresetLink.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "midi/controllers/MidiControllerManager.h"
#include "platform/DesktopNotifier.h"
#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "platform/QuitDeadline.h"
#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"

void RootWindow::createState() {
    NuxDeviceControl& control = NuxDeviceControl::instance();
    SharedPrefs::instance();
    TrackData::instance();
    // The shown channel's preset, which the Editor page reads first.
    control.device().currentPreset();
    // Then the remote controllers: the keyboard first, the controller file read now. The
    // theme builds nothing they need; made before it, they are made while the font
    // configuration is still being read.
    MidiControllerManager::instance();
    SetlistPlayerHotkeys::install();
    JamTrackPresetLink::install();
}

RootWindow::RootWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tonewell"));
    createState();

    // Sized before the screens are built, so they are built once in the layout they show.
    resize(1024, 720);
    _mainTabs = new MainTabs(this);
    setCentralWidget(_mainTabs);
    setFocusProxy(_mainTabs);
    connect(&UserNotices::instance(), &UserNotices::posted, this, [this] {
        if (isVisible()) showNotices();
    });
}

RootWindow::~RootWindow() {
    _disconnectWait.cancel();
    QObject::disconnect(_statusWatch);
}

const char* RootWindow::shownLine() {
    return "Tonewell window shown";
}

void RootWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (_paintedOnce) return;
    _paintedOnce = true;
    // Queued behind the rest of this first frame: its children and the flush to screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            debugPrint(QString::fromLatin1(shownLine()));
            // Nothing on that frame needed it.
            AppTheme::applyHeldStyleSheet();
            // The library's texts were left unpacked so this frame came sooner.
            PresetsStorage::instance().packHeldTexts();
            Q_EMIT firstFrameShown();
        },
        Qt::QueuedConnection);
}

void RootWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The children are shown by now: a control of the frame about to be painted that the
    // held style sheet styles (the side drawer's scrolling tiles, say) gets it before
    // that frame.
    if (AppTheme::styleSheetHeld()) {
        const QList<QWidget*> children = findChildren<QWidget*>();
        const bool needed = std::any_of(children.begin(), children.end(), [this](QWidget* w) {
            return w->isVisibleTo(this) && AppTheme::styledBySheet(*w);
        });
        if (needed) AppTheme::applyHeldStyleSheet();
    }
    showNotices();
}

namespace {

SnackBar::Kind barKind(UserNotices::Kind kind) {
    switch (kind) {
        case UserNotices::Kind::Error:
            return SnackBar::Kind::Error;
        case UserNotices::Kind::Warning:
            return SnackBar::Kind::Warning;
        case UserNotices::Kind::Info:
            break;
    }
    return SnackBar::Kind::Success;
}

// "“Song” cannot be played: why": each song of a set that cannot be played is one line of
// one notice, headed by the count, so that ten bad songs are not ten notices to put away.
const QRegularExpression& unplayable() {
    static const QRegularExpression re(QStringLiteral("^\u201C(.*)\u201D cannot be played: (.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString unplayableHeading(int songs) {
    return songs == 1 ? QStringLiteral("A song of this set cannot be played:")
                      : QStringLiteral("%1 songs of this set cannot be played:").arg(songs);
}

}  // namespace

void RootWindow::showNotices() {
    std::vector<UserNotices::Notice> notices = UserNotices::instance().take();
    if (notices.empty()) return;
    // A notice that says a wait is over, or a withdrawal, takes away the notice that told
    // of the wait, shown or not yet shown: a notice never outlives its news.
    QStringList answered;
    for (const UserNotices::Notice& n : notices)
        if (!n.answers.isEmpty()) answered << n.answers;
    if (!answered.isEmpty()) {
        std::erase_if(notices, [&](const UserNotices::Notice& n) {
            return n.answers.isEmpty() && answered.contains(n.text);
        });
        for (const QString& line : std::as_const(answered)) SnackBar::withdraw(this, line);
    }
    QStringList lines;
    UserNotices::Kind worst = UserNotices::Kind::Info;
    for (const UserNotices::Notice& n : notices) {
        if (n.text.isEmpty()) continue;
        if (const QRegularExpressionMatch song = unplayable().match(n.text); song.hasMatch()) {
            SnackBar::showInGroup(
                this, QStringLiteral("unplayable"),
                QStringLiteral("\u201C%1\u201D: %2").arg(song.captured(1), song.captured(2)),
                barKind(n.kind), unplayableHeading);
            continue;
        }
        if (!lines.contains(n.text)) lines.append(n.text);
        worst = std::max(worst, n.kind);
    }
    if (lines.isEmpty()) return;
    // About the user's data: it stays until it is put away, beside those before it.
    SnackBar::showUntilRead(this, lines.join(QLatin1Char('\n')), barKind(worst));
}

void RootWindow::leaveWithoutAsking() {
    if (_leaving || _closeApproved) return;
    BLEMidiHandler::instance().disconnectDevice();
    leave();
}

void RootWindow::closeEvent(QCloseEvent* event) {
    if (_closeApproved) {
        event->accept();
        return;
    }
    event->ignore();
    if (_leaving) return;
    // The pages open over the screens go first, the top one first, each as its back
    // arrow would let it; a page that stays keeps the window.
    QPointer<RootWindow> self(this);
    PageNavigator::closeAllIn(this, [self](bool allClosed) {
        if (!self || !allClosed) return;
        NestedWillPopScope::maybeClose(self->_mainTabs, [self](bool mayLeave) {
            if (self && mayLeave) self->leave();
        });
    });
}

// The main screen has started letting the amplifier go; the window closes once it is
// gone, or after 2 s whatever happened.
void RootWindow::leave() {
    _leaving = true;
    QuitDeadline::start();
    // The program ends: the backing track does not play on while the amplifier goes.
    SetlistPlayerState::instance().stop();
    auto& handler = BLEMidiHandler::instance();
    if (!handler.connectedDevice()) {
        finishLeaving();
        return;
    }
    _statusWatch = connect(&handler, &BLEMidiHandler::statusChanged, this, [this] {
        if (!BLEMidiHandler::instance().connectedDevice()) finishLeaving();
    });
    _disconnectWait = Scheduler::instance().singleShot(disconnectWaitMs, [this] {
        debugPrint(QStringLiteral("Amplifier did not disconnect in time; leaving"));
        finishLeaving();
    });
}

void RootWindow::finishLeaving() {
    if (_closeApproved) return;
    _disconnectWait.cancel();
    QObject::disconnect(_statusWatch);
    _closeApproved = true;
    // A page over the window holds edits its opener saves when it closes (the song
    // editor's events reach "tracks.json" only then): close those pages first, the top
    // one first, so leaving loses nothing.
    for (PageNavigator* pages : PageNavigator::shownIn(this))
        while (pages->depth() > 0) pages->pop();
    if (FileRewriter::unwritten().empty()) {
        close();
        _leaving = false;
        return;
    }
    // The last changes are on their way to the files: the window stays while they go,
    // for what is left of the quit's time.
    QPointer<RootWindow> self(this);
    FileRewriter::whenAllWritten(
        std::max<qint64>(0, QuitDeadline::remainingMs() - unwrittenShownMs), [self] {
            if (self) self->closeOnceWritten();
        });
}

void RootWindow::closeOnceWritten() {
    const std::vector<FileRewriter::Unwritten> unwritten = FileRewriter::unwritten();
    if (unwritten.empty()) {
        close();
        _leaving = false;
        return;
    }
    const QString text = FileRewriter::unwrittenText(unwritten);
    debugPrint(QStringLiteral("Quitting: %1").arg(text));
    _toldUnwritten = true;
    // Over whatever notice waits to be read: the window goes in a moment.
    SnackBar::show(this, text, SnackBar::Kind::Error, int(unwrittenShownMs) * 2);
    // The window's time is counted before the desktop is asked, which may take a moment.
    QPointer<RootWindow> self(this);
    Scheduler::instance().singleShot(unwrittenShownMs, [self] {
        if (!self) return;
        self->close();
        self->_leaving = false;
    });
    DesktopNotifier::instance().notify(QStringLiteral("Tonewell could not save everything"), text);
}
