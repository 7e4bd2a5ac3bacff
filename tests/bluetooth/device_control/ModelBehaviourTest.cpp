/*
 * Feeds device models with raw MIDI bytes, QR texts and whole simulated connections, then checks
 * the state they end in. Each test builds its own SimulatedAmpWorld, which owns the models, the
 * amplifier and the clock. Tests of single messages call onDataReceived() directly. Tests of the
 * connection first shape the amplifier's settings or configuration, then let the world connect and
 * settle, and read the model afterwards. The debug console and the stored preferences are reached
 * through instance(), not through the world, so they are checked separately from the model.
 */
#include <gtest/gtest.h>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"
#include "utilities/DebugPrint.h"

namespace {

// Taking ints lets the cases write status bytes such as 0xB0 without a cast; in a braced list of
// signed chars they would be narrowing errors.
QByteArray msg(std::initializer_list<int> bytes) {
    return SimulatedAmp::packet(bytes);
}

// The model's state that received messages may change.
struct Snapshot {
    int channel;
    bool drums;
    int style;
    // Holds the current preset's bytes, so a message wrongly taken as a knob change shows up here
    // even when the channel and drums stay the same.
    NuxData payload;
    bool operator==(const Snapshot&) const = default;
};
// The values fill Snapshot by position and must stay in the order of its members.
Snapshot snapshot(NuxDevice& d) {
    return {d.selectedChannel(), d.drumsEnabled(), d.selectedDrumStyle(),
            d.currentPreset()->createNuxDataFromPreset()};
}

}  // namespace

TEST(ModelBehaviour, ReceivedMessagesThatDoNotFitAreIgnored) {
    SimulatedAmpWorld world;
    struct Case {
        const char* name;
        Model model;
        QByteArray bytes;
    };
    // The range cases sit on the border: the models with seven channels number them 0 to 6, so 7
    // is the first value that must be refused, both as the value of control change 49 and as a
    // program change. 127 is the largest value a MIDI data byte can have.
    const std::vector<Case> cases = {
        {"empty", PlugAir, {}},
        {"one byte", PlugAir, msg({0xB0})},
        {"control change without its value", PlugAir, msg({0xB0, 49})},
        {"channel beyond the model", PlugAir, msg({0xB0, 49, 7})},
        {"program change beyond the channels", PlugPro, msg({0xC0, 7})},
        {"program change far beyond", LiteMk2, msg({0xC0, 127})},
        {"a control change no slot uses", M8BT, msg({0xB0, 119, 5})},
        {"battery reply with byte 1 set", PlugAir,
         msg({0xF0, 1, 0x11, 0x22, 0x30, 0, 0x70, 5, 0x42, 50})},
        {"sysex of another kind", Lite, msg({0xF0, 0x43, 0x58, 0x70, 11, 2, 0, 0x31, 1, 2, 3})},
        {"other status", PlugAir, msg({0xE0, 1, 2})},
    };
    for (const Case& c : cases) {
        NuxDevice& d = world.model(c.model);
        // Taken anew for each case because several cases share one model; each message is compared
        // with the state just before it, not with a fresh model.
        const Snapshot before = snapshot(d);
        d.onDataReceived(c.bytes);
        EXPECT_EQ(snapshot(d), before) << c.name;
    }
    // The snapshot cannot tell a refused message from one that was never looked at, so the log
    // line proves that the program change was recognised and then refused.
    EXPECT_TRUE(DebugConsole::instance().text().contains("Ignoring program change to channel 127"));
}

TEST(ModelBehaviour, ChannelChangesArriveByControlChangeOrProgramChange) {
    SimulatedAmpWorld world;
    NuxDevice& plug = world.model(PlugAir);
    // The upper half of 0xB3 marks a control change and the lower half is the MIDI channel, 3
    // here. Byte 49 is this model's channel control change and 5 is the channel asked for. A
    // program change, as below, carries the channel in its single data byte.
    plug.onDataReceived(msg({0xB3, 49, 5}));  // any MIDI channel
    EXPECT_EQ(plug.selectedChannel(), 5);
    plug.onDataReceived(msg({0xC0, 2}));
    EXPECT_EQ(plug.selectedChannel(), 2);

    // The Rodu Vod has no channel control change: CC -1 never matches, so a control
    // change is a knob.
    NuxDevice& pro = world.model(PlugPro);
    // 0x7F is what -1 becomes when cut down to seven bits, so this is the one controller number
    // that a careless comparison with CC -1 could match.
    pro.onDataReceived(msg({0xB0, 0x7F, 4}));
    EXPECT_EQ(pro.selectedChannel(), 0);
    pro.onDataReceived(msg({0xC1, 4}));
    EXPECT_EQ(pro.selectedChannel(), 4);
}

TEST(ModelBehaviour, AReportedChannelRebuildsItsPresetFromTheAmplifiersDump) {
    SimulatedAmpWorld world;
    NuxDevice& plug = world.model(PlugAir);
    Preset* ch3 = plug.getPreset(3);
    Parameter* p = ch3->selectedEffect(2)->parameters().front();
    const double dumped = p->value();
    // Captured before the edit below, so the piece handed back to the preset still describes the
    // dumped value.
    const NuxData qr = ch3->createNuxDataFromPreset();
    // Leaves out the first two bytes of the QR data and hands over the rest as piece 0 of 1, which
    // makes the dump complete with a single piece.
    ch3->addNuxPayloadPiece(NuxData(qr.begin() + 2, qr.end()), 0, 1);
    ch3->setParameterValue(p, dumped + 7, false);  // an edit not stored on the amplifier
    plug.onDataReceived(msg({0xB0, 49, 3}));
    EXPECT_EQ(plug.selectedChannel(), 3);
    // The pointer taken before the rebuild is still used here, so the rebuild has to update the
    // parameter in place. With the edit of +7 still there, the values would differ.
    EXPECT_EQ(p->value(), dumped);
}

TEST(ModelBehaviour, SelectingAChannelTheModelLacksSelectsChannelZero) {
    SimulatedAmpWorld world;
    NuxDevice& d = world.model(PlugAir);
    // Moves away from channel 0 first; otherwise the fall back to 0 could not be told from a call
    // that did nothing.
    d.setSelectedChannel(4, false, false, false);
    d.setSelectedChannel(9, false, true, false);
    EXPECT_EQ(d.selectedChannel(), 0);
    EXPECT_TRUE(DebugConsole::instance().text().contains(
        "setSelectedChannel error: trying to set to invalid channel 9"));
    d.setSelectedChannel(-1, false, true, false);
    EXPECT_EQ(d.selectedChannel(), 0);
}

TEST(ModelBehaviour, TheLastActiveChannelCannotBeSwitchedOff) {
    SimulatedAmpWorld world;
    NuxDevice& d = world.model(Lite);
    int redraws = 0;
    // Serves as the context of the connection. It is declared after the counter and the world, so
    // it is destroyed before them and the lambda is disconnected while the counter still exists.
    QObject receiver;
    QObject::connect(&d, &NuxDevice::modelChanged, &receiver, [&] { ++redraws; });
    // This model has three channels. Switching off 0 and 1 leaves only 2, each with one
    // modelChanged; switching off 2 is then refused without a signal, and index 5 changes nothing.
    d.toggleChannelActive(0);
    d.toggleChannelActive(1);
    EXPECT_EQ(redraws, 2);
    d.toggleChannelActive(2);
    EXPECT_TRUE(d.getChannelActive(2));
    EXPECT_EQ(redraws, 2) << "refused silently";
    d.toggleChannelActive(5);  // no such channel
    EXPECT_EQ(d.config().activeChannels, (std::vector<bool>{false, false, true}));
}

TEST(ModelBehaviour, ConnectResetsDrumsAndCollectedPiecesDisconnectResetsCounters) {
    SimulatedAmpWorld world;
    auto& pro = static_cast<NuxMightyPlugPro&>(world.model(PlugPro));
    pro.setDrumsEnabled(true);
    pro.setDrumsTempo(180, false);
    // Thirty bytes as piece 0 of 2 leave the collection unfinished. onConnect() has to drop it, or
    // a half preset from an earlier connection could mix with the new dump.
    pro.getPreset(1)->addNuxPayloadPiece(NuxData(30, 1), 0, 2);
    pro.setPresetsReady(true);
    pro.onConnect();
    EXPECT_FALSE(pro.drumsEnabled());
    EXPECT_EQ(pro.drumsTempo(), 120.0);
    EXPECT_FALSE(pro.presetsReady());
    // A preset without collected pieces counts as ready, so true here means that the lone piece is
    // gone.
    EXPECT_TRUE(pro.getPreset(1)->payloadPiecesReady()) << "no pieces left";

    // A date in 2024 selects the drum table with the metronome. Disconnecting clears the date but
    // not that choice, as the last check shows.
    pro.setVersionDate("20240202");
    pro.onDisconnect();
    EXPECT_TRUE(pro.versionDate().isEmpty());
    EXPECT_EQ(pro.communication().connectionStep(), 0);
    EXPECT_TRUE(pro.metronomeDrumStyles()) << "keeps its last value";
}

TEST(ModelBehaviour, ThePlugAirVariantFollowsTheAdvertisedName) {
    // Both names are fragments of the same model, so the variant cannot be read from which model
    // was chosen; it has to come from the name itself. Each name gets a new world so that the
    // first result cannot carry over.
    for (const QString& name :
         {QStringLiteral("NUX RODUZE VUZ"), QStringLiteral("NUX VOROVE DADU")}) {
        SimulatedAmpWorld world;
        world.addAmp(SimulatedAmp::Config::forModel(world.model(PlugAir), name));
        world.start();
        const auto& plug = static_cast<NuxMightyPlug&>(world.model(PlugAir));
        EXPECT_EQ(plug.variant(),
                  name.contains("RODUZE") ? PlugAirVariant::MightyAir : PlugAirVariant::MightyPlug);
    }
}

TEST(ModelBehaviour, FirmwareRepliesSetTheGenerationAndTheStoredVersion) {
    struct Case {
        int number;
        PlugAirVersion version;
    };
    for (const Case& c :
         {Case{21, PlugAirVersion::PlugAir21}, Case{15, PlugAirVersion::PlugAir15}}) {
        SimulatedAmpWorld world;
        SimulatedAmp::Config config = SimulatedAmp::Config::forModel(world.model(PlugAir));
        // The number reaches the model through the simulated amplifier's reply, so the world has
        // to connect and settle before the version is read.
        config.firmwareNumber = c.number;
        world.addAmp(config);
        world.connectAndSettle(2000);
        const auto& plug = static_cast<NuxMightyPlug&>(world.model(PlugAir));
        EXPECT_EQ(plug.version(), c.version);
        // The generation is stored as the enum's integer value; -1 is what getInt() gives when
        // there is no entry.
        EXPECT_EQ(SharedPrefs::instance().getInt("deviceVersion", -1), int(c.version));
    }
    SimulatedAmpWorld world;
    world.addAmpFor(PlugPro);
    world.connectAndSettle(2000);
    const auto& pro = static_cast<NuxMightyPlugPro&>(world.model(PlugPro));
    // The test sets no date, so this one comes from the simulated amplifier's default
    // configuration. It is also late enough for the tuner to be available.
    EXPECT_EQ(pro.versionDate(), "20240315");
    EXPECT_TRUE(pro.tunerAvailable());
}

TEST(ModelBehaviour, RoduVodSettingsRepliesFillTheConfiguration) {
    SimulatedAmpWorld world;
    SimulatedAmp& amp = world.addAmpFor(PlugPro);
    amp.settings().usbRecording = 61;
    amp.settings().micVolume = 70;
    // One bit per channel, lowest bit first: 0x5 is binary 101, which switches on channels 0 and 2
    // and gives the list checked below. The settings are filled before connecting because the
    // model reads them during the connection.
    amp.settings().activeChannelMask = 0x5;
    amp.settings().drumStyle = 9;
    amp.settings().drumTempo = 172;
    amp.settings().micSens = 33;
    world.connectAndSettle(5000);
    // A reference to the model's own record, not a copy, so the checks after the knob turns see
    // the updated values.
    const auto& cfg = static_cast<const NuxPlugProConfiguration&>(world.model(PlugPro).config());
    EXPECT_EQ(cfg.usbRecordingVolume, 61);
    EXPECT_EQ(cfg.micVolume, 70);
    EXPECT_EQ(cfg.activeChannels,
              (std::vector<bool>{true, false, true, false, false, false, false}));
    EXPECT_EQ(cfg.selectedDrumStyle, 9);
    EXPECT_EQ(cfg.drumsTempo, 172.0);
    EXPECT_EQ(cfg.micNoiseGateSens, 33);
    // After the connection an active-channel report and a drum control change update it.
    amp.turnKnob(83, 0x7F);
    // Control change 83 carries the channel mask, where 0x7F has seven bits set and switches on
    // all seven channels; 78 carries the drum style.
    amp.turnKnob(78, 4);
    world.clock.runDue();
    EXPECT_EQ(cfg.activeChannels, std::vector<bool>(7, true));
    EXPECT_EQ(cfg.selectedDrumStyle, 4);
}

// The amplifier always plays one of its channels: a report with none switched on is
// damaged and leaves the active channels as they were, in the settings reply of the
// connection and in a later control change alike.
TEST(ModelBehaviour, AnActiveChannelReportWithNoChannelIsIgnored) {
    SimulatedAmpWorld world;
    SimulatedAmp& amp = world.addAmpFor(PlugPro);
    amp.settings().activeChannelMask = 0;
    world.connectAndSettle(5000);
    const auto& cfg = world.model(PlugPro).config();
    EXPECT_EQ(cfg.activeChannels, std::vector<bool>(7, true)) << "settings reply";
    EXPECT_TRUE(world.control().isConnectionComplete()) << "the step still ends";
    // Sets a mask that differs from the starting state with all channels on. Without this step, a
    // zero report that reset the list to all on would look the same as one that was ignored.
    amp.turnKnob(83, 0x5);
    world.clock.runDue();
    amp.turnKnob(83, 0);
    world.clock.runDue();
    EXPECT_EQ(cfg.activeChannels,
              (std::vector<bool>{true, false, true, false, false, false, false}))
        << "control change";
}

TEST(ModelBehaviour, RenamingACabinetIsStoredUnderTheModelsId) {
    SimulatedAmpWorld world;
    int redraws = 0;
    QObject receiver;
    // Listens to the Plug Air alone, so the count of 1 belongs to its own rename.
    QObject::connect(&world.model(PlugAir), &NuxDevice::modelChanged, &receiver,
                     [&] { ++redraws; });
    world.model(PlugAir).renameCabinet(4, "My IR");
    EXPECT_EQ(SharedPrefs::instance().getCustomCabinetName("mighty_plug_air", 4),
              std::optional<QString>("My IR"));
    EXPECT_EQ(redraws, 1);
    world.model(M8BT).renameCabinet(4, "Nothing");  // no cabinet slot
    EXPECT_EQ(SharedPrefs::instance().getCustomCabinetName("mighty_8bt", 4), std::nullopt);
}

TEST(ModelBehaviour, AQRTextOfAChannelLoadsIntoTheCurrentChannelAndIsSentWhole) {
    SimulatedAmpWorld world;
    world.addAmpFor(PlugPro);
    world.connectAndSettle(5000);
    NuxDevice& d = world.model(PlugPro);
    Preset* source = d.getPreset(4);
    // Makes channel 4 differ from the current channel, so that the equal data checked after
    // loading can only come from the QR text.
    source->setSelectedEffectForSlot(d.amplifierSlotIndex(), 3, false);
    const QString text = d.channelToQR(4);
    EXPECT_TRUE(text.startsWith("nux://ZezoraZoz:"));
    // Channels run from 0 to 6, so 7 is out of range and gives an empty text rather than a
    // failure.
    EXPECT_TRUE(d.channelToQR(7).isEmpty());

    world.control().setPresetName("Library preset");
    // Forgets what the connection wrote, so the later check sees only what loading the QR text
    // sends.
    world.clearWritten();
    EXPECT_EQ(d.setupFromQRData(text), PresetQRError::Ok);
    world.clock.runDue();
    EXPECT_EQ(d.currentPreset()->createNuxDataFromPreset(), source->createNuxDataFromPreset());
    EXPECT_TRUE(world.control().presetName().isEmpty());
    EXPECT_FALSE(world.written().empty()) << "the whole preset goes to the amplifier";

    world.control().setPresetName("Kept");
    // The prefix is right but what follows is not preset data. A failed load must leave the preset
    // name alone, while the successful load above cleared it.
    EXPECT_EQ(d.setupFromQRData("nux://ZezoraZoz:%%%"), PresetQRError::UnsupportedFormat);
    EXPECT_EQ(world.control().presetName(), "Kept");
    // The text was made by a model with QR id 15, which the Plug Air does not accept.
    EXPECT_EQ(world.model(PlugAir).setupFromQRData(text), PresetQRError::WrongDevice);
}
