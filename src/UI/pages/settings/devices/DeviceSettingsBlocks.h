#pragma once

#include <QWidget>
#include <functional>

#include "UI/pages/settings/devices/DeviceSettingsSupport.h"

class NuxDevice;
class NuxMightyLiteMk2;
class NuxMightyPlug;
class SettingsTile;

namespace device_settings {
// What a row that needs the amplifier says while it is greyed.
const QString& needsAmplifierText();
// Pushes a page on the navigator that holds from.
void openPage(QWidget* from, QWidget* page);
}  // namespace device_settings

// A model's block of rows in the Settings tab. It keeps no state of its own: every row
// shows the model's configuration, and refresh() reads it again after a change.
class SettingsBlock : public QWidget {
    Q_OBJECT
public:
    explicit SettingsBlock(QWidget* parent = nullptr);
    void refresh();

protected:
    // A row and how it shows the model's state.
    SettingsTile* addTile(SettingsTile* tile, std::function<void(SettingsTile*)> show = {});
    // A row, usable while connected, that opens the page makePage builds.
    SettingsTile* addPageRow(const QString& title, char32_t icon,
                             std::function<QWidget*()> makePage);
    // "Reset Device Presets" with its confirmation.
    SettingsTile* addPresetResetRow(NuxDevice& model);
    void addDivider();

private:
    struct Row {
        SettingsTile* tile;
        std::function<void(SettingsTile*)> show;
    };
    QList<Row> _rows;
};

// The Dururo Zaza Dez, Voviva Dovir (isSpace) and Radozi 8VE ZeVU block.
class PlugProSettings : public SettingsBlock {
    Q_OBJECT
public:
    PlugProSettings(NuxDevice& model, bool isSpace, QWidget* parent = nullptr);
    bool isSpace() const { return _isSpace; }

private:
    bool _isSpace;
};

// The Vorove Dadu/Air block: USB audio, Bluetooth audio EQ curve, reset, eco mode.
class PlugAirSettings : public SettingsBlock {
    Q_OBJECT
public:
    explicit PlugAirSettings(NuxMightyPlug& model, QWidget* parent = nullptr);
};

// The Rodava Zedu RuDO block: USB audio and reset.
class LiteMk2Settings : public SettingsBlock {
    Q_OBJECT
public:
    explicit LiteMk2Settings(NuxMightyLiteMk2& model, QWidget* parent = nullptr);
};

// The block the model names, or nullptr for a model without one.
QWidget* createSettingsBlock(NuxDevice& model, QWidget* parent);

// The Vorove Dadu/Air curve dialog: every selection is heard at once; "OK" sends the
// chosen curve again, "Cancel" sends back the curve of before the dialog. done runs
// after either.
class OptionDialog;
OptionDialog* showPlugAirBtEqDialog(QWidget* context, NuxMightyPlug& model,
                                    std::function<void()> done);
// The names of the nine curves, by index.
const QStringList& plugAirBtEqNames();
