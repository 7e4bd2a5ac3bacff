// After the user's Disconnect nothing the program does by itself connects the amplifier
// again: not a scan of its own after Bluetooth comes back, not the search for a lost
// amplifier, not the scans that look for a foot controller of the controller file. The
// user's own scan or pick is what brings it back.
#include <gtest/gtest.h>

#include <QFile>

#include "midi/controllers/RemoteWorld.h"

namespace {

using namespace remote_test;

// The controller file sets up a foot controller that is not in range, so its watch scans
// run after the start; the amplifier is in range and connected by the start-up scan.
class FootNotInRange {
public:
    FootNotInRange() : w(RemoteWorld::PlugPro, RemoteWorld::Start::beforeManager) {
        QFile file(w.world.data.file(QStringLiteral("midicontrollers.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([{"name":"FootCtrl","id":"fc:00:00:00:00:01","hotkeys":[)"
                   R"({"name":"CC 14 7f","control":"HotkeyControl.ChannelByIndex",)"
                   R"("code":11539583,"index":2,"subIndex":0,"invert":false}]}])");
        file.close();
        w.world.ble->clearAdvertisements();
        w.amp->advertise();
        w.manager();
        w.world.connectAndSettle(20000);
    }
    BLEMidiHandler& handler() { return BLEMidiHandler::instance(); }
    bool ampConnected() { return w.world.control().isConnected(); }
    QString ampId() { return w.amp->config().deviceId; }
    // How many times a link to the amplifier was asked for.
    int ampLinks() { return int(w.world.ble->connectRequests().count(ampId())); }

    RemoteWorld w;
};

// The user's acts that make the program let the amplifier be, each tried against every
// part that acts by itself.
struct UserAct {
    const char* name;
    std::function<void(FootNotInRange&)> before;  // the state the user acts in
    std::function<void(FootNotInRange&)> act;
};

// The link drops with the amplifier out of range; it is back in range once the user has
// acted, so the search would connect it if it still ran.
void dropOutOfRange(FootNotInRange& t) {
    t.w.world.ble->clearAdvertisements();
    t.w.world.ble->dropLink(t.ampId());
    t.w.world.clock.runDue();
    ASSERT_TRUE(t.handler().reconnecting());
}

const UserAct userActs[] = {
    {"Disconnect while connected", nullptr,
     [](FootNotInRange& t) { t.handler().disconnectByUser(); }},
    {"Disconnect between the scans of the search after a drop", dropOutOfRange,
     [](FootNotInRange& t) { t.handler().disconnectByUser(); }},
    {"Stop Scanning during a scan of the search after a drop",
     [](FootNotInRange& t) {
         dropOutOfRange(t);
         t.w.world.clock.advance(BLEController::kReconnectDelaysMs.front());
         ASSERT_TRUE(t.handler().isScanning());
     },
     [](FootNotInRange& t) { t.handler().stopScanning(); }},
};

TEST(UserDisconnect, NoScanOfTheProgramConnectsTheAmplifierAgain) {
    const struct {
        const char* name;
        std::function<void(FootNotInRange&)> after;  // what the program does by itself
    } parts[] = {
        {"the foot controller's watch scans",
         [](FootNotInRange& t) { t.w.world.clock.advance(2 * 3600000); }},
        {"the scan after Bluetooth comes back on",
         [](FootNotInRange& t) {
             t.w.world.ble->setAdapterState(BleAdapterState::off);
             t.w.world.clock.advance(1000);
             t.w.world.ble->setAdapterState(BleAdapterState::on);
             t.w.world.clock.advance(60000);
         }},
        {"the search for the amplifier whose link dropped",
         [](FootNotInRange& t) { t.w.world.clock.advance(120000); }},
    };
    for (const UserAct& user : userActs) {
        for (const auto& part : parts) {
            SCOPED_TRACE(std::string(user.name) + ", then " + part.name);
            FootNotInRange t;
            ASSERT_TRUE(t.ampConnected());
            if (user.before) user.before(t);
            user.act(t);
            t.w.world.clock.advance(100);
            ASSERT_FALSE(t.ampConnected());
            EXPECT_FALSE(t.handler().isScanning());
            EXPECT_FALSE(t.handler().reconnecting());
            t.w.amp->advertise();
            const int links = t.ampLinks();
            part.after(t);
            EXPECT_FALSE(t.ampConnected());
            EXPECT_EQ(t.ampLinks(), links) << "not even for a moment";
        }
    }
}

TEST(UserDisconnect, TheWatchStillConnectsTheFootControllerItLooksFor) {
    FootNotInRange f;
    auto& w = f.w;
    BLEMidiHandler::instance().disconnectByUser();
    w.world.clock.advance(100);
    w.world.ble->advertise(footHit());
    w.world.clock.advance(MidiControllerManager::controllerWatchDelaysMs[0] + 10000);
    ASSERT_NE(w.foot(), nullptr);
    EXPECT_TRUE(w.foot()->connected());
    EXPECT_FALSE(f.ampConnected());
}

TEST(UserDisconnect, TheUsersPickBringsItBackAndADropAfterItIsMendedAgain) {
    FootNotInRange f;
    auto& w = f.w;
    BLEMidiHandler& handler = BLEMidiHandler::instance();
    handler.disconnectByUser();
    w.world.clock.advance(100);
    handler.startScanning();
    w.world.clock.advance(BLEController::kScanDurationMs + 100);
    EXPECT_FALSE(f.ampConnected()) << "the user's scan lists the amplifier for the user to pick";
    ASSERT_FALSE(handler.nuxDevices().isEmpty());
    handler.connectChosenDevice(handler.nuxDevices().front().device, nullptr);
    w.world.clock.advance(5000);
    ASSERT_TRUE(f.ampConnected());

    w.world.ble->dropLink(f.ampId());
    w.world.clock.advance(10000);
    EXPECT_TRUE(f.ampConnected()) << "the link the user made is looked for after a drop";
}

}  // namespace
