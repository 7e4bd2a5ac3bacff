#pragma once

#include "UI/pages/settings/devices/SettingsPage.h"

class NuxMightyPlugPro;
class NuxPlugProConfiguration;
class PlugProCommunication;
class SettingsTile;
class ThickSlider;

// "Microphone Settings" of the Dururo Zaza Dez: mute, level and noise gate of the
// microphone input. Each change is stored in the record, sent, and shown.
class PlugProMicSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit PlugProMicSettings(QWidget* parent = nullptr);

    // 50 reads "0.0 db", 33 "-4.1 db".
    static QString micLevelLabel(int level);

    SettingsTile* muteRow() const { return _mute; }
    ThickSlider* levelSlider() const { return _level; }
    SettingsTile* gateRow() const { return _gate; }
    ThickSlider* sensitivitySlider() const { return _sensitivity; }
    ThickSlider* decaySlider() const { return _decay; }

    void refresh() override;

private:
    ThickSlider* addPlainSlider(const QString& label);

    NuxMightyPlugPro* _model = nullptr;
    NuxPlugProConfiguration* _record = nullptr;
    PlugProCommunication* _communication = nullptr;
    SettingsTile* _mute = nullptr;
    ThickSlider* _level = nullptr;
    SettingsTile* _gate = nullptr;
    ThickSlider* _sensitivity = nullptr;
    ThickSlider* _decay = nullptr;
};
