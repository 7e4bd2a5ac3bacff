#pragma once

#include <gtest/gtest.h>

#include "audio/AutomationController.h"
#include "audio/SourceResolver.h"
#include "audio/models/JamTrack.h"
#include "bluetooth/device_control/PacketText.h"
#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"
#include "support/EventLoopWait.h"
#include "support/FakeAudioPlayer.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"
#include "utilities/DebugPrint.h"

// A Dururo Zaza Dez world in virtual time with fake players, a preset library holding
// presets that differ in their amp gain, and helpers to build tracks and run them.
class AutomationFixture : public ::testing::Test {
protected:
    static constexpr int kRoduVod = 1;

    void SetUp() override {
        DebugConsole::instance().clear();
        SourceResolver::resetForTests();
        PresetsStorage::resetForTests();
        bool done = false;
        PresetsStorage::instance().init([&] { done = true; });
        ASSERT_TRUE(spinUntil([&] { return done; }));
        world.control().setDeviceIndex(kRoduVod);
        factory.defaultSource.durationUs = 60'000'000;
    }
    void TearDown() override { PresetsStorage::resetForTests(); }

    void connect(qint64 latencyMs = 150) {
        SharedPrefs::instance().setInt("audioLatency", latencyMs);
        SimulatedAmp& amp = world.addAmpFor(kRoduVod);
        _amp = &amp;
        pro = std::make_unique<SimulatedPlugProAmp>(amp);
        world.connectAndSettle(3000);
        world.clock.advance(3000);
        world.clearWritten();
    }

    // A stored preset of the connected model with this amp gain; returns its uuid.
    QString storePreset(double gain, const QString& productId = "mighty_plug_pro") {
        Json map = *json_util::parse(std::string(R"({"channel":1,"product_id":"mighty_plug_pro",
            "version":0,"volume":6.0,"amp":{"fx_type":4,"enabled":true,"gain":50.0,
            "master":80.0,"tone":68.0}})"));
        map["product_id"] = productId.toStdString();
        map["amp"]["gain"] = gain;
        return PresetsStorage::instance().savePreset(map, QString("Gain %1").arg(gain), "Tests");
    }

    JamTrackPtr makeTrack() { return std::make_shared<JamTrack>("Song", "/music/song.wav", "t-1"); }
    static void addEvent(const JamTrackPtr& t, qint64 ms, AutomationEventType type,
                         const QString& presetUuid = {}) {
        auto e = std::make_shared<AutomationEvent>(ms, type);
        e->setPresetUuid(presetUuid);
        t->automation.events.push_back(e);
        t->automation.sortEvents();
    }

    std::unique_ptr<AutomationController> open(const JamTrackPtr& t, int divider = 70) {
        auto c = std::make_unique<AutomationController>(t);
        std::optional<Status> result;
        c->setAudioFile(t->path, divider, [&](const Status& s) { result = s; });
        world.clock.runDue();
        EXPECT_TRUE(result && result->ok());
        return c;
    }
    FakeAudioPlayer& player(AutomationController& c) {
        return static_cast<FakeAudioPlayer&>(c.player());
    }

    // Every packet still reaches the amplifier; onText (when set) also sees its text as
    // it is written.
    void watchWrites(std::function<void(const QString&)> onText) {
        world.ble->setWriteObserver(
            [this, onText = std::move(onText)](const QString& id, const BlePacket& p) {
                if (id == _amp->config().deviceId) _amp->onWrite(p);
                if (onText) onText(packetText(p));
            });
    }

    // The amp gain the amplifier received last (the control change of the amp gain).
    QStringList written() { return packetTexts(world.written()); }
    int presetLoads() {
        const QStringList w = written();
        return int(std::count_if(w.begin(), w.end(),
                                 [](const QString& s) { return s.startsWith("CC 23="); }));
    }
    QString lastGain() {
        const QStringList w = written();
        for (auto it = w.rbegin(); it != w.rend(); ++it)
            if (it->startsWith("CC 23=")) return *it;
        return {};
    }

    SimulatedAmpWorld world;
    FakeAudioPlayerFactory factory;
    std::unique_ptr<SimulatedPlugProAmp> pro;
    SimulatedAmp* _amp = nullptr;
};
