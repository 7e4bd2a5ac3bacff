/*
 * Shows the settings tab as one scrolled column of rows that is thrown away and built anew on each
 * change, instead of updating single rows. A tap stores a preference or calls a singleton and then
 * runs rebuild(), which reads everything back from SharedPrefs, KeepAwake, NuxDeviceControl and
 * BLEMidiHandler. Signals from the model and from Bluetooth take the path through
 * rebuildWhenShown(), which only marks a hidden tab as stale until showEvent(). The scroll area is
 * the root of a PageNavigator, so opened pages cover the rows without destroying them. Scroll
 * position and keyboard focus are carried over by rebuild().
 */
#include "UI/pages/settings/Settings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "UI/pages/developer/DebugConsolePage.h"
#include "UI/pages/developer/DeveloperPage.h"
#include "UI/pages/midiControllers/MidiControllers.h"
#include "UI/pages/settings/AdvancedSettings.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/pages/settings/devices/DeviceSettingsBlocks.h"
#include "UI/pages/tuner/TunerPage.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/OptionDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "UI/widgets/DeviceList.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/PageNavigator.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/features/Tuner.h"
#include "platform/KeepAwake.h"
#include "platform/PlatformUtils.h"
#include "platform/SharedPrefs.h"

namespace {
// Shared by all instances of the tab and kept in memory only.
bool g_developerMode = false;
Settings::PageFactory g_remoteControlPage;

// Compared with the count before the current tap, hence the minus one in onVersionTap().
constexpr int developerTaps = 7;
const QColor orange{0xFF, 0x98, 0x00};

// A wrapped line of text in place of the Bluetooth box, used while Bluetooth cannot be worked
// with.
QLabel* messageRow(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setContentsMargins(16, 12, 16, 12);
    QFont f = label->font();
    f.setPixelSize(16);
    label->setFont(f);
    return label;
}

// The grey border around the list of found amplifiers.
class GreyBorder : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(AppColors::grey);
        // drawRect() with a one pixel pen covers one pixel more than the given width and height.
        // For a widget of 300 by 150 the rectangle is 299 by 149, so the right and bottom lines
        // fall on the last pixels instead of outside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QPushButton* raisedButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // The text doubles as the object name, by which rebuild() finds the button again to give it
    // the focus. Changing "Scan" or "Disconnect" here means changing the lookup there too.
    b->setObjectName(text);
    AppTheme::setButtonStyle(b, AppTheme::ButtonStyle::raised);
    return b;
}
}  // namespace

bool Settings::developerMode() {
    return g_developerMode;
}
// Only sets the flag: a tab that is already built shows or drops the developer rows at its next
// rebuild().
void Settings::setDeveloperMode(bool on) {
    g_developerMode = on;
}
// The factory is called at the tap, not here, so each opening gets a page of its own. An empty
// factory brings back the built-in MidiControllers page.
void Settings::setRemoteControlPageFactory(PageFactory factory) {
    g_remoteControlPage = std::move(factory);
}

Settings::Settings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made without a parent, because the navigator below adopts it as its root page.
    _scroll = new QScrollArea();
    _scroll->setObjectName(QStringLiteral("SettingsList"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DragScroll::install(_scroll);
    // Not a stop of its own: Tab goes to the controls it holds, and scrolls to them.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _navigator = new PageNavigator(_scroll, this);
    layout->addWidget(_navigator);

    auto& control = NuxDeviceControl::instance();
    // The model notifies on every edit elsewhere in the program; a hidden tab waits.
    connect(&control, &NuxDeviceControl::changed, this, &Settings::rebuildWhenShown);
    auto& ble = BLEMidiHandler::instance();
    connect(&ble, &BLEMidiHandler::statusChanged, this, &Settings::onBluetoothEvent);
    connect(&ble, &BLEMidiHandler::scanningChanged, this, &Settings::onBluetoothEvent);
    // Read once and before rebuild(), since buildTrailingRows() puts it into the version row.
    _appVersion = PlatformUtils::appVersion();
    rebuild();
}

Settings::~Settings() {
    // The pending one-second check after the location prompt has no tab left to refresh.
    _locationWait.cancel();
}

void Settings::addRow(QWidget* row) {
    _rows->addWidget(row);
}

void Settings::openPage(QWidget* page) {
    // The navigator takes the page over. A null page, which a factory may return, opens nothing.
    if (page) _navigator->push(page);
}

namespace {

// Everything of Bluetooth that the tab's rows and buttons depend on.
QString bluetoothShownKey() {
    const BLEMidiHandler& ble = BLEMidiHandler::instance();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(int(ble.permissionGranted()))
        .arg(int(ble.bleState()))
        .arg(int(ble.bluetoothPermissionDenied()))
        .arg(int(ble.connectedDevice().has_value()))
        .arg(int(ble.isScanning()))
        .arg(int(ble.reconnecting()));
}

}  // namespace

void Settings::onBluetoothEvent() {
    // The stored key is the one of the last build, not of the last event. While the tab is hidden
    // it stays as it was, and several changes end in one rebuild.
    if (bluetoothShownKey() != _bluetoothShown) rebuildWhenShown();
}

void Settings::rebuildWhenShown() {
    if (isVisible())
        rebuild();
    else
        _stale = true;
}

void Settings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on each showing, but costs a rebuild only if a notification came in while the tab was
    // hidden.
    if (_stale) rebuild();
}

void Settings::rebuild() {
    // Cleared at the start, so that a change reported during the build can mark the tab stale
    // again.
    _stale = false;
    // Read before the old rows go, because the bar's range follows the content that it scrolls.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // A row pressed from the keyboard keeps the focus in the rows built anew.
    // The window's focus: also while a dialog has the keyboard (the connection dialog of
    // an amplifier's row pressed by Enter), so the focus comes back to the row after it.
    QString focusedRow;
    // Object names serve as the link between old and new rows: a tile is named by its title, a
    // raised button by its text. With no focus in the window, or with the focus outside the rows,
    // focusedRow stays empty and the focus is left alone.
    if (QWidget* focus = window()->focusWidget(); _content && _content->isAncestorOf(focus))
        focusedRow = focus->objectName();
    // takeWidget() hands the old content back to the caller. Without it, setWidget() further down
    // would delete that content on the spot, along with a tile that may still be inside its own
    // click().
    if (_content) {
        // The row whose tap caused the rebuild may still be on the stack.
        QWidget* old = _scroll->takeWidget();
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    _content = new QWidget();
    _content->setObjectName(QStringLiteral("SettingsRows"));
    // Must exist before the build methods run: addRow() appends to _rows, and the order of the
    // four calls is the order on the screen.
    _rows = new QVBoxLayout(_content);
    _rows->setContentsMargins(0, 0, 0, 16);
    _rows->setSpacing(0);

    // Read once and handed on, so the device rows and the Bluetooth buttons of one build agree
    // about the link.
    const bool connected = BLEMidiHandler::instance().connectedDevice().has_value();
    buildPreferenceRows();
    buildDeviceRows(connected);
    buildBluetoothBox(connected);
    buildTrailingRows();
    _rows->addStretch(1);

    // Set only when all rows are in place, so the scroll area takes over a complete column.
    _scroll->setWidget(_content);
    // The scroll bar limits the value to its range, so an old position beyond the end of a shorter
    // column is cut to the end.
    _scroll->verticalScrollBar()->setValue(scrolled);
    if (!focusedRow.isEmpty()) {
        // A row that was not built this time, such as the tuner after a disconnect, is simply not
        // found and the focus is not moved.
        auto* row = _content->findChild<QWidget*>(focusedRow);
        // An amplifier gone from the list: the button that acts on the link.
        if (!row && focusedRow.startsWith(QLatin1String("DeviceRow:")))
            row = _content->findChild<QWidget*>(connected ? QStringLiteral("Disconnect")
                                                          : QStringLiteral("Scan"));
        if (row) row->setFocus(Qt::TabFocusReason);
    }
}

void Settings::buildPreferenceRows() {
    SharedPrefs& prefs = SharedPrefs::instance();

    auto* screenOn = new SettingsTile(QStringLiteral("Keep Screen On"),
                                      SettingsTile::Trailing::toggle, _content);
    screenOn->setIcon(MaterialIcons::icon(0xE1B1 /* stay_current_portrait */));
    // The switch shows what the desktop does, not only what was asked: a refused request
    // shows off and says why. The stored wish stays, so the next start asks again.
    KeepAwake& keepAwake = KeepAwake::instance();
    const QString refusal = keepAwake.refusal();
    screenOn->setChecked(prefs.getBool(QStringLiteral("screenAlwaysOn"), false) &&
                         refusal.isEmpty());
    if (!refusal.isEmpty())
        screenOn->setSubtitle(QStringLiteral("The screen cannot be kept on: ") + refusal);
    // KeepAwake is a singleton that can outlive this tab, so the callback holds a QPointer and
    // does nothing once the tab is gone. It is set again on each build.
    QPointer<Settings> self(this);
    keepAwake.setOnRefusalChanged([self] {
        if (self) self->rebuildWhenShown();
    });
    connect(screenOn, &SettingsTile::toggled, this, [this](bool on) {
        // The request goes out before the rebuild, which reads both the stored wish and the
        // refusal. With the wish on and a refusal present, the new switch is drawn off with the
        // reason as its subtitle.
        KeepAwake::instance().setEnabled(on);
        SharedPrefs::instance().setBool(QStringLiteral("screenAlwaysOn"), on);
        rebuild();
    });
    addRow(screenOn);

    const QStringList units{QStringLiteral("BPM"), QStringLiteral("Seconds")};
    // The preference is an index into units: 0 for BPM, 1 for Seconds, and 0 when nothing is
    // stored.
    const int unit = int(prefs.getInt(QStringLiteral("timeUnit"), 0));
    auto* timeUnit = new SettingsTile(QStringLiteral("Delay Time Unit"),
                                      SettingsTile::Trailing::arrow, _content);
    timeUnit->setIcon(MaterialIcons::icon(0xE425 /* timer */));
    // value() falls back to the first entry for an index outside the list: a stored 5 would show
    // as BPM.
    timeUnit->setSubtitle(units.value(unit, units.first()));
    connect(timeUnit, &SettingsTile::clicked, this, [this, units, unit] {
        OptionDialog* d = AlertDialogs::showOptionDialog(
            this, QStringLiteral("OK"), AppColors::hint,
            [this](bool ok, int index) {
                // A cancelled dialog changes nothing, so the rows need no rebuild either.
                if (!ok) return;
                SharedPrefs::instance().setInt(QStringLiteral("timeUnit"), index);
                rebuild();
            },
            units, QStringLiteral("Delay Time Unit"), qBound(0, unit, 1));
        d->present();
    });
    addRow(timeUnit);
}

void Settings::buildDeviceRows(bool connected) {
    NuxDeviceControl& control = NuxDeviceControl::instance();
    // The reference serves this build only. The click handlers below ask NuxDeviceControl again,
    // because the chosen model may be another by the time of the tap.
    NuxDevice& model = control.device();

    auto* deviceRow =
        new SettingsTile(QStringLiteral("Device"), SettingsTile::Trailing::arrow, _content);
    deviceRow->setIcon(MaterialIcons::icon(0xE30B /* speaker_group */));
    deviceRow->setSubtitle(model.productName());
    // The model can be chosen by hand only without a link; a disabled tile ignores taps and keys
    // in SettingsTile::click().
    deviceRow->setEnabled(!connected);
    connect(deviceRow, &SettingsTile::clicked, this, [this] {
        NuxDeviceControl& c = NuxDeviceControl::instance();
        OptionDialog* d = AlertDialogs::showOptionDialog(
            this, QStringLiteral("OK"), AppColors::hint,
            [this](bool ok, int index) {
                if (!ok) return;
                // The dialog's index is a position in deviceNameList(), the same numbering that
                // deviceIndex() gives for the preselected entry. The rebuild after it also swaps
                // the firmware row and the settings block for those of the new model.
                NuxDeviceControl::instance().setDeviceIndex(index);
                rebuild();
            },
            c.deviceNameList(), QStringLiteral("Select Device"), c.deviceIndex());
        d->present();
    });
    addRow(deviceRow);

    // With a single version there is nothing to choose, so the row is left out.
    if (model.firmwareVersionCount() > 1) {
        auto* version = new SettingsTile(QStringLiteral("Firmware Version"),
                                         SettingsTile::Trailing::arrow, _content);
        version->setIcon(MaterialIcons::icon(0xE322 /* memory */));
        version->setSubtitle(model.getProductNameVersion(model.productVersion()));
        version->setEnabled(!connected);
        connect(version, &SettingsTile::clicked, this, [this] {
            NuxDeviceControl& c = NuxDeviceControl::instance();
            OptionDialog* d = AlertDialogs::showOptionDialog(
                this, QStringLiteral("OK"), AppColors::hint,
                [this](bool ok, int index) {
                    if (!ok) return;
                    NuxDeviceControl::instance().setDeviceFirmwareVersion(index);
                    rebuild();
                },
                c.deviceVersionsList(), QStringLiteral("Select Version"),
                c.deviceFirmwareVersion());
            d->present();
        });
        addRow(version);
    }

    auto* cabs = new SettingsTile(QStringLiteral("Set matching cabinets automatically"),
                                  SettingsTile::Trailing::checkbox, _content);
    cabs->setIcon(MaterialIcons::icon(0xE157 /* link */));
    // The default is 1: the box is checked until the user turns it off, and any stored value but 0
    // counts as on.
    cabs->setChecked(SharedPrefs::instance().getInt(QStringLiteral("changeCabs"), 1) != 0);
    connect(cabs, &SettingsTile::toggled, this, [this](bool on) {
        SharedPrefs::instance().setInt(QStringLiteral("changeCabs"), on ? 1 : 0);
        rebuild();
    });
    addRow(cabs);
    addRow(makeSettingsDivider(_content));

    // The cast finds out whether this model has the tuner interface at all and gives null if not.
    // The row needs all three: a link, the interface and a tuner that reports itself available.
    auto* tuner = dynamic_cast<Tuner*>(&model);
    if (connected && tuner && tuner->tunerAvailable()) {
        auto* row =
            new SettingsTile(QStringLiteral("Tuner"), SettingsTile::Trailing::arrow, _content);
        row->setIcon(TonewellIcons::icon(TonewellIcons::tuner));
        connect(row, &SettingsTile::clicked, this, [this] { TunerPage::open(this); });
        addRow(row);
    }

    // A model without settings of its own yields null and gets no block.
    if (QWidget* block = createSettingsBlock(model, _content)) addRow(block);

    auto* remote =
        new SettingsTile(QStringLiteral("Remote Control"), SettingsTile::Trailing::arrow, _content);
    remote->setIcon(MaterialIcons::icon(0xE333 /* settings_remote */));
    remote->setSubtitle(QStringLiteral("Use a MIDI/HID device to control the amp"));
    connect(remote, &SettingsTile::clicked, this, [this] {
        // Decided at the tap, so a factory installed after this row was built is used as well.
        if (g_remoteControlPage)
            openPage(g_remoteControlPage());
        else
            MidiControllers::open(this);
    });
    addRow(remote);
}

void Settings::buildBluetoothBox(bool connected) {
    BLEMidiHandler& ble = BLEMidiHandler::instance();
    // Stored ahead of the early returns below, so each message row also records the state it was
    // built for. Otherwise onBluetoothEvent() would compare with an older key.
    _bluetoothShown = bluetoothShownKey();
    // The checks run from the most basic need to the last one, and the first that fails puts its
    // single row in place of the box. The list and the buttons appear only when the permission is
    // granted and the state is on.
    if (!ble.permissionGranted()) {
        auto* ask = new SettingsTile(QStringLiteral("Please, grant location permission"),
                                     SettingsTile::Trailing::none, _content);
        ask->setTitleColor(orange);
        connect(ask, &SettingsTile::clicked, this, [this] {
            QPointer<Settings> self(this);
            AlertDialogs::showLocationPrompt(this, true, [self] {
                if (!self) return;
                // Repeated prompts leave one pending timer: the earlier one is cancelled before a
                // new second begins. The rebuild then reads the permission again and shows either
                // this row or what comes next.
                self->_locationWait.cancel();
                self->_locationWait = Scheduler::instance().singleShot(1000, [self] {
                    if (self) self->rebuild();
                });
            });
        });
        addRow(ask);
        return;
    }
    if (ble.bleState() == BleState::unknown) {
        addRow(messageRow(QStringLiteral("Initializing Bluetooth…"), _content));
        return;
    }
    if (ble.bluetoothPermissionDenied()) {
        addRow(messageRow(QStringLiteral("Bluetooth permission required. Enable Tonewell in "
                                         "System Settings → Privacy & Security → Bluetooth."),
                          _content));
        return;
    }
    if (ble.bleState() != BleState::on) {
        addRow(messageRow(QStringLiteral("Please, turn Bluetooth on!"), _content));
        return;
    }

    auto* box = new QWidget(_content);
    box->setObjectName(QStringLiteral("BluetoothBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    auto* frame = new GreyBorder(box);
    frame->setObjectName(QStringLiteral("BluetoothFrame"));
    frame->setFixedHeight(150);
    auto* frameLayout = new QVBoxLayout(frame);
    // One pixel on each side keeps the list from covering the border that its parent paints.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(new DeviceList(ble, frame));
    column->addWidget(frame);

    // Narrow windows must still fit the three buttons side by side.
    box->setStyleSheet(QStringLiteral("QPushButton { padding-left: 10px; padding-right: 10px; }"));
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    // The three buttons exclude each other by state. Idle without a link, Scan is enabled; during
    // a scan, Stop Scanning; with a link, neither of them but Disconnect.
    const bool scanning = ble.isScanning();
    auto* scan = raisedButton(QStringLiteral("Scan"), box);
    scan->setEnabled(!connected && !scanning);
    // No rebuild here or for Stop Scanning: scanningChanged arrives at onBluetoothEvent(), which
    // sees the changed key and swaps the enabled buttons.
    connect(scan, &QPushButton::clicked, this, [] { BLEMidiHandler::instance().startScanning(); });
    auto* stop = raisedButton(QStringLiteral("Stop Scanning"), box);
    stop->setEnabled(!connected && scanning);
    connect(stop, &QPushButton::clicked, this, [] { BLEMidiHandler::instance().stopScanning(); });
    auto* disconnect = raisedButton(QStringLiteral("Disconnect"), box);
    // Also while the program looks for the amplifier whose link dropped: the user can end
    // that search at any time.
    disconnect->setEnabled(connected || ble.reconnecting());
    connect(disconnect, &QPushButton::clicked, this, [this] {
        BLEMidiHandler::instance().disconnectByUser();
        rebuild();
    });
    buttons->addStretch(1);
    buttons->addWidget(scan);
    buttons->addStretch(1);
    buttons->addWidget(stop);
    buttons->addStretch(1);
    buttons->addWidget(disconnect);
    buttons->addStretch(1);
    column->addLayout(buttons);
    addRow(box);
}

void Settings::buildTrailingRows() {
    addRow(makeSettingsDivider(_content));

    auto* advanced = new SettingsTile(QStringLiteral("Advanced Settings"),
                                      SettingsTile::Trailing::arrow, _content);
    advanced->setIcon(MaterialIcons::icon(MaterialIcons::settings));
    // The page is created at the tap. It gets its bar title from its own window title, as push()
    // without a title reads that.
    connect(advanced, &SettingsTile::clicked, this, [this] { openPage(new AdvancedSettings()); });
    addRow(advanced);

    auto* version =
        new SettingsTile(QStringLiteral("App Version"), SettingsTile::Trailing::text, _content);
    version->setIcon(MaterialIcons::icon(MaterialIcons::info));
    version->setTrailingText(_appVersion);
    connect(version, &SettingsTile::clicked, this, &Settings::onVersionTap);
    addRow(version);

    // The developer rows come last, so this return ends the method without losing any other row.
    if (!g_developerMode) return;
    // Only the Lite protocol has test data: on any other model the button would do
    // nothing at all, so it is not offered there.
    if (NuxDeviceControl::instance().device().communication().kind() ==
        DeviceCommunication::Kind::Lite) {
        auto* fill = raisedButton(QStringLiteral("Fill test data"), _content);
        // Asks for the device at the tap and keeps no reference to the one seen during the build.
        connect(fill, &QPushButton::clicked, this,
                [] { NuxDeviceControl::instance().device().communication().fillTestData(); });
        auto* fillRow = new QWidget(_content);
        auto* fillLayout = new QHBoxLayout(fillRow);
        fillLayout->setContentsMargins(16, 8, 16, 8);
        fillLayout->addWidget(fill);
        fillLayout->addStretch(1);
        addRow(fillRow);
    }

    auto* console =
        new SettingsTile(QStringLiteral("Debug Console"), SettingsTile::Trailing::arrow, _content);
    connect(console, &SettingsTile::clicked, this, [this] { openPage(new DebugConsolePage()); });
    addRow(console);
    auto* midi = new SettingsTile(QStringLiteral("MIDI Commands Utility"),
                                  SettingsTile::Trailing::arrow, _content);
    connect(midi, &SettingsTile::clicked, this, [this] { openPage(new DeveloperPage()); });
    addRow(midi);
}

void Settings::onVersionTap() {
    // The seventh tap of this state of the tab; later taps only count.
    if (_versionTaps++ != developerTaps - 1) return;
    g_developerMode = true;
    // Unlike the flag above, this goes into the preferences and is still there in the next run.
    SharedPrefs::instance().setInt(QStringLiteral("hiddenSources"), 1);
    rebuild();
}
