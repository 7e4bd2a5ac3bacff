#pragma once

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/mainTabs/HidKeySink.h"
#include "UI/pages/presets/JamTrackPresetHooks.h"
#include "UI/popups/AppDialog.h"
#include "UI/utils/ViewStateBucket.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "midi/controllers/MidiControllerManager.h"
#include "support/SimulatedAmpWorld.h"

// Keys the main screen hands on, recorded.
class RecordingHidKeySink final : public HidKeySink {
public:
    RecordingHidKeySink() { HidKeySink::setInstance(this); }
    ~RecordingHidKeySink() override { HidKeySink::setInstance(nullptr); }
    bool onHIDData(const HidKey& key) override {
        keys.push_back(key);
        return taken;
    }
    std::vector<HidKey> keys;
    // What the receiver answers: whether the key ran a hotkey.
    bool taken = false;
};

// A program world for the shell's screens: virtual time, an empty data folder, the
// scripted central with simulated amplifiers, a fresh device control, and a fresh
// global view state. Screens built in a test use the device control and the BLE
// handler of this world.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        ViewStateBucket::global().clear();
        MidiControllerManager::resetForTests();
        // The Jam Tracks tab reads the track library of this world's data folder.
        SetlistPlayerState::resetForTests();
        TrackData::resetForTests();
    }
    ~ShellTest() override {
        closeDialogs();
        widget_events::flushDeletes();
        ViewStateBucket::global().clear();
        MidiControllerManager::resetForTests();
        SetlistPlayerState::resetForTests();
        TrackData::resetForTests();
        // A root window joins the preset list to the track library; later tests start
        // with the list on its own.
        JamTrackPresetHooks::instance().reset();
    }

    // Every visible dialog of the process, newest last.
    static QList<AppDialog*> openDialogs() {
        QList<AppDialog*> result;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) result.append(d);
        return result;
    }
    static void closeDialogs() {
        for (AppDialog* d : openDialogs()) d->closeThen(nullptr);
    }
    static void sendKey(QWidget* target, QEvent::Type type, int key, bool autoRepeat = false,
                        const QString& text = QString()) {
        QKeyEvent e(type, key, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(target, &e);
    }

    SimulatedAmpWorld world;
    RecordingHidKeySink sink;
};
