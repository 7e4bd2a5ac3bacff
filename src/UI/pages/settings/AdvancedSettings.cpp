/*
 * Builds a settings page of two rows, and builds both anew whenever something they show changes.
 * The constructor makes the outer layout, then rebuild() fills it with one content widget; a
 * connectStatus signal or a tap on the checkbox runs rebuild() again. No row state is kept in the
 * class: the link is read from BLEMidiHandler and the filter from SharedPrefs on each build.
 */
#include "UI/pages/settings/AdvancedSettings.h"

#include <QVBoxLayout>

#include "UI/pages/calibration/Calibration.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/PageNavigator.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"
#include "platform/SharedPrefs.h"

AdvancedSettings::AdvancedSettings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AdvancedSettings"));
    setWindowTitle(QStringLiteral("Advanced Settings"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    // The calibration needs the amplifier: its row follows the link.
    connect(&NuxDeviceControl::instance(), &NuxDeviceControl::connectStatus, this,
            &AdvancedSettings::rebuild);
    rebuild();
}

void AdvancedSettings::rebuild() {
    // A tap on the checkbox gets here while that tile is still emitting its signal, so the old
    // rows are hidden and unparented now but deleted only from the event loop.
    if (_content) {
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _content = new QWidget(this);
    auto* rows = new QVBoxLayout(_content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    const bool connected = BLEMidiHandler::instance().connectedDevice().has_value();
    auto* calibrate = new SettingsTile(QStringLiteral("Calibrate BT Audio Latency"),
                                       SettingsTile::Trailing::arrow, _content);
    calibrate->setIcon(MaterialIcons::icon(0xE429 /* tune */));
    calibrate->setEnabled(connected);
    if (!connected) calibrate->setSubtitle(QStringLiteral("Needs a connected amplifier"));
    connect(calibrate, &SettingsTile::clicked, this, [this] {
        // The page starts the click track: it is built only where it can be shown.
        if (PageNavigator* nav = PageNavigator::of(this)) nav->push(new Calibration());
    });
    rows->addWidget(calibrate);

    auto* hide = new SettingsTile(QStringLiteral("Hide non-applicable presets"),
                                  SettingsTile::Trailing::checkbox, _content);
    // Without a stored value the default 0 leaves the box unchecked.
    hide->setChecked(
        SharedPrefs::instance().getInt(QStringLiteral("hideNotApplicablePresets"), 0) != 0);
    connect(hide, &SettingsTile::toggled, this, [this](bool on) {
        // Stored before rebuild(), which reads the state of the new checkbox back from this
        // preference.
        SharedPrefs::instance().setInt(QStringLiteral("hideNotApplicablePresets"), on ? 1 : 0);
        rebuild();
        // The preset list re-reads the filter at once.
        NuxDeviceControl::instance().forceNotifyListeners();
    });
    rows->addWidget(hide);
    rows->addStretch(1);
    _layout->addWidget(_content);
}
