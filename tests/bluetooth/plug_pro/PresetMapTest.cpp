/*
 * Checks the JSON map of a preset in both directions: what a model writes, and what reading a map
 * does to the model, the device control and a simulated amplifier. The fixture holds one world per
 * test; a test that calls connect() also sees the packets a load sends, while the others look only
 * at the preset in memory. Slots are named by key and their order in the map carries the chain, so
 * several tests compare key order as well as values. Refused maps, partial maps, jam track loads
 * and QR texts each have tests for what must stay untouched.
 */
#include <gtest/gtest.h>

#include <optional>

#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/PresetMap.h"
#include "bluetooth/plug_pro/PlugProRandom.h"
#include "support/Models.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"
#include "utilities/DebugPrint.h"

namespace {

// Index of the model under test in the simulated world, used both to fetch the device and to add
// its amplifier.
constexpr int kRoduVod = 1;

std::vector<int> chainOf(const PlugProPreset& p) {
    std::vector<int> out;
    for (NuxFXID id : p.chain()) out.push_back(id.toInt());
    return out;
}

// Keeps the order in which the object iterates. The chain tests depend on that being the order the
// keys were written in, not an alphabetical one.
QStringList keysOf(const Json& obj) {
    QStringList out;
    for (auto it = obj.begin(); it != obj.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

// The text must be valid JSON, as the result is dereferenced without a check. A map that is valid
// JSON but wrong in content is the business of the loader under test.
Json parse(const char* text) {
    return *json_util::parse(std::string(text));
}

// A Dururo Zaza Dez in a fresh world, connected to a simulated amplifier on demand.
class PresetMapTest : public ::testing::Test {
protected:
    // The console is one instance shared by the whole process, so lines left by an earlier test
    // would otherwise satisfy printed() or spoil a count.
    void SetUp() override { DebugConsole::instance().clear(); }
    NuxMightyPlugPro& model() { return dynamic_cast<NuxMightyPlugPro&>(world.model(kRoduVod)); }
    // Looks the preset up on each call, so it follows the selected channel. A reference taken
    // before a load that changes channel goes on naming the old channel's preset.
    PlugProPreset& current() { return *dynamic_cast<PlugProPreset*>(model().currentPreset()); }
    // Must come before any use of pro, which is null until then. Clearing the written packets last
    // leaves a test with only the traffic it causes itself, not that of the connection.
    void connect() {
        SimulatedAmp& amp = world.addAmpFor(kRoduVod);
        pro = std::make_unique<SimulatedPlugProAmp>(amp);
        world.connectAndSettle(3000);
        world.clock.advance(3000);  // past the chain order window
        world.clearWritten();
    }
    QStringList written() { return packetTexts(world.written()); }
    static bool printed(const QString& text) {
        return DebugConsole::instance().text().contains(text);
    }

    SimulatedAmpWorld world;
    // Declared after the world so that it is destroyed first, as it is built on an amplifier the
    // world hands out.
    std::unique_ptr<SimulatedPlugProAmp> pro;
};

}  // namespace

TEST_F(PresetMapTest, AFreshChannelsMapIsPinned) {
    // Compared as text, not as parsed values, so that key order and number form are pinned too: a
    // volume of 0.0 must not turn into 0.
    const std::string text = json_util::dump(model().presetToJson());
    const std::string start =
        R"({"channel":0,"product_id":"mighty_plug_pro","version":0,"volume":0.0,)"
        R"("gate":{"fx_type":1,"enabled":true,"sensitivity":50.0,"decay":50.0},)"
        R"("comp":{"fx_type":1,"enabled":true,"level":50.0,"sustain":50.0},"mod":{)";
    EXPECT_EQ(text.substr(0, start.size()), start);
    const Json map = model().presetToJson();
    EXPECT_EQ(keysOf(map),
              (QStringList{"channel", "product_id", "version", "volume", "gate", "comp", "mod",
                           "efx", "amp", "cabinet", "eq", "reverb", "delay", "inactiveEffects"}));
    // Every slot with a choice lists its other effects, in chain order; never the cabinet
    // and never the single gate.
    EXPECT_EQ(keysOf(map["inactiveEffects"]),
              (QStringList{"comp", "mod", "efx", "amp", "eq", "reverb", "delay"}));
    // The selected amplifier is left out of this list, so 28 entries mean 29 models. With fx_type
    // 1 selected, the first entry is fx_type 2.
    EXPECT_EQ(map["inactiveEffects"]["amp"].size(), 28u);
    EXPECT_EQ(map["inactiveEffects"]["amp"][0].dump(),
              R"({"fx_type":2,"gain":65.0,"master":80.0,"bass":50.0,"mid":70.0,"treble":60.0})");
    EXPECT_TRUE(model().isPresetSupported(map));
    EXPECT_FALSE(model().isPresetSupported(parse(R"({"product_id":"mighty_lite"})")));
}

TEST_F(PresetMapTest, TheKeyOrderOfTheSlotsIsTheChainOrder) {
    current().setChain({3, 9, 4, 5, 1, 2, 6, 7, 8});
    const Json map = model().presetToJson();
    // Skips channel, product_id, version and volume, then takes the nine slots. Id 3 is amp, 9
    // cabinet, 4 eq, 5 gate and so on, so the keys spell the chain set above.
    EXPECT_EQ(keysOf(map).mid(4, 9), (QStringList{"amp", "cabinet", "eq", "gate", "comp", "efx",
                                                  "mod", "delay", "reverb"}));
    // Moves the chain away from the map's order first; otherwise the load below would pass without
    // restoring anything.
    current().setChain({5, 1, 6, 2, 3, 9, 4, 8, 7});
    EXPECT_NE(model().presetFromJson(map, std::nullopt, false, true), nullptr) << "qrOnly answers";
    model().presetFromJson(map);
    EXPECT_EQ(chainOf(current()), (std::vector<int>{3, 9, 4, 5, 1, 2, 6, 7, 8}));
    EXPECT_EQ(keysOf(model().presetToJson()).mid(4, 9), keysOf(map).mid(4, 9));
}

TEST_F(PresetMapTest, LoadingIntoTheAmplifierSendsChannelVolumeSlotsAndChain) {
    connect();
    // The slot keys stand in an order of their own, with eq before cabinet, which reads as the
    // chain 5, 1, 2, 3, 4, 9, 6, 7, 8.
    const Json map = parse(R"({"channel":3,"product_id":"mighty_plug_pro","version":0,"volume":6.0,
        "gate":{"fx_type":1,"enabled":false,"sensitivity":20.0,"decay":30.0},
        "comp":{"fx_type":2,"enabled":true,"level":40.0,"sustain":41.0,"clipping":42.0},
        "efx":{"fx_type":12,"enabled":true,"volume":45.0,"boost":1.0},
        "amp":{"fx_type":4,"enabled":true,"gain":78.0,"master":80.0,"tone":68.0},
        "eq":{"fx_type":1,"enabled":false,"eq_p1":0.0,"eq_p2":0.0,"eq_p3":0.0,"eq_p4":0.0,"eq_p5":0.0,"eq_p6":0.0},
        "cabinet":{"fx_type":2,"enabled":true,"level":-6.0,"lowcut":20.0,"hicut":100.0},
        "mod":{"fx_type":7,"enabled":true,"speed":60.0},
        "delay":{"fx_type":6,"enabled":false,"time":50.0,"repeat":50.0,"level":45.0},
        "reverb":{"fx_type":3,"enabled":true,"level":50.0,"decay":50.0},
        "name":"Tweed","uuid":"7c1f0b52-3f86-4b87-9b9f-5e0f3a1d2c44","inactiveEffects":{}})");
    model().presetFromJson(map);
    world.clock.advance(100);
    // The channel goes first, then the volume, the slots in chain order, and the chain itself last
    // with its length of 9 in front. A disabled slot adds 64 to its model number: gate 1 is sent
    // as 65 and delay 6 as 70. Values are scaled to their range: volume 6 within -12 to 12 becomes
    // (6 + 12) / 24 * 100 = 75.
    EXPECT_EQ(written(), (QStringList{"PC 3",
                                      "CC 73=75",
                                      "CC 5=65",
                                      "CC 43=20",
                                      "CC 44=30",
                                      "CC 1=2",
                                      "CC 14=40",
                                      "CC 13=41",
                                      "CC 15=42",
                                      "CC 2=12",
                                      "CC 18=45",
                                      "CC 17=1",
                                      "CC 3=4",
                                      "CC 23=78",
                                      "CC 24=80",
                                      "CC 28=68",
                                      "CC 4=65",
                                      "CC 31=50",
                                      "CC 32=50",
                                      "CC 33=50",
                                      "CC 34=50",
                                      "CC 35=50",
                                      "CC 36=50",
                                      "CC 9=2",
                                      "CC 68=25",
                                      "CC 69=0",
                                      "CC 70=100",
                                      "CC 6=7",
                                      "CC 47=60",
                                      "CC 7=70",
                                      "CC 53=50",
                                      "CC 54=50",
                                      "CC 55=45",
                                      "CC 8=3",
                                      "CC 62=50",
                                      "CC 61=50",
                                      "P13/1 [9, 5, 1, 2, 3, 4, 9, 6, 7, 8]"}));
    EXPECT_EQ(model().selectedChannel(), 3);
    EXPECT_EQ(world.control().presetName(), "Tweed");
    EXPECT_EQ(world.control().presetUuid(), "7c1f0b52-3f86-4b87-9b9f-5e0f3a1d2c44");
    EXPECT_EQ(current().volume(), 6.0);
    // Slot 3 is the fourth place in the new chain, which holds the amplifier. fx_type counts from
    // 1 and the model lists from 0, so fx_type 4 is the model at index 3.
    EXPECT_EQ(current().selectedEffect(3)->name(), "Tweedy");
    EXPECT_EQ(pro->chain(3), (std::vector<int>{5, 1, 2, 3, 4, 9, 6, 7, 8}));
}

// The screens rebuild on what they hear, which with a large library takes milliseconds:
// a load sends its first packet before any screen hears of it, and tells them once.
TEST_F(PresetMapTest, ALoadSendsItsFirstPacketBeforeTheScreensHearOfItAndTellsThemOnce) {
    connect();
    for (const int channel : {3, 3}) {  // a change of channel, then the same channel
        Json map = model().presetToJson();
        map["channel"] = channel;
        map["name"] = "Tweed";
        // Cleared on each pass, so the count taken in heard() covers this load alone.
        world.clearWritten();
        int changes = 0;
        // Holds the packet count at the first signal of either kind; later signals leave it alone.
        // It stays empty if no signal arrives, which the fatal check after the load catches.
        std::optional<size_t> writtenWhenHeard;
        // Context object of both connections. Its destruction at the end of the pass drops them,
        // so the second load cannot call lambdas that refer to variables of the first.
        QObject probe;
        auto heard = [&] {
            if (!writtenWhenHeard) writtenWhenHeard = world.written().size();
        };
        QObject::connect(&world.control(), &NuxDeviceControl::changed, &probe, [&] {
            ++changes;
            heard();
        });
        QObject::connect(&world.control(), &NuxDeviceControl::presetNameChanged, &probe,
                         [&](const QString&) { heard(); });
        model().presetFromJson(map);
        ASSERT_TRUE(writtenWhenHeard.has_value());
        EXPECT_GE(*writtenWhenHeard, 1u) << "channel " << channel;
        // Checked before the clock moves, so the single change has to come during the call itself.
        EXPECT_EQ(changes, 1) << "channel " << channel;
        world.clock.advance(100);
        EXPECT_EQ(model().selectedChannel(), channel);
        EXPECT_EQ(world.control().presetName(), "Tweed");
    }
}

TEST_F(PresetMapTest, ABadVersionOrChannelIsRefusedBeforeAnythingHappens) {
    connect();
    const Json before = model().presetToJson();
    // None of the maps below carries a name, so a load that wrongly went ahead and reset the name
    // would show here.
    world.control().setPresetName("Kept");
    const char* maps[] = {
        R"({"channel":0,"version":1,"amp":{"fx_type":3,"enabled":true}})",
        R"({"channel":0,"version":"0","amp":{"fx_type":3,"enabled":true}})",
        R"({"channel":0,"version":-1,"amp":{"fx_type":3,"enabled":true}})",
        R"({"channel":7,"version":0,"amp":{"fx_type":3,"enabled":true}})",
        R"({"channel":2.0,"version":0,"amp":{"fx_type":3,"enabled":true}})",
        R"([1, 2, 3])",
    };
    // Refused are a version other than the number 0, a channel past the last (6 is still loaded in
    // a later test), a channel written as a real number, and a map that is not an object. Loading
    // and making a QR text must both refuse.
    for (const char* text : maps) {
        SCOPED_TRACE(text);
        const PresetMap::LoadResult r = PresetMap::fromJson(model(), parse(text));
        EXPECT_FALSE(r.accepted);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(model().jsonToQR(parse(text)));
    }
    // Gives a delayed packet time to appear, so that the empty list also rules out one that was
    // merely queued.
    world.clock.advance(100);
    EXPECT_TRUE(written().isEmpty()) << "nothing cleared or sent";
    EXPECT_EQ(model().presetToJson(), before);
    EXPECT_EQ(world.control().presetName(), "Kept");
}

TEST_F(PresetMapTest, BadSlotsAreSkippedAndValuesClamped) {
    current().setSelectedEffectForSlot(4, 5, false);  // Hiwire in the amplifier slot
    const Json map = parse(R"({"channel":0,"version":0,"volume":40.0,
        "gate":"off",
        "comp":{"fx_type":"2","enabled":true},
        "efx":{"fx_type":3,"level":10.0},
        "amp":{"fx_type":4,"enabled":false,"gain":500.0,"master":"loud"},
        "cabinet":{"fx_type":2,"enabled":true,"level":-99.0,"lowcut":1000.0,"hicut":100},
        "delay":{"fx_type":99,"enabled":true},
        "reverb":[1,2]})");
    // A faulty slot does not make the whole map fail: it is still accepted, and each slot and
    // value is judged by itself.
    PresetMap::LoadResult r = PresetMap::fromJson(model(), map);
    ASSERT_TRUE(r.accepted);
    PlugProPreset& p = current();
    EXPECT_EQ(p.volume(), 12.0) << "clamped";
    EXPECT_EQ(p.selectedForFXID(1), 0) << "fx_type as text: slot skipped";
    EXPECT_EQ(p.selectedForFXID(2), 0) << "no enabled: slot skipped";
    // Fatal, because the parameter checks below only mean something if the amplifier slot landed
    // on this model.
    ASSERT_EQ(p.effectsForFXID(3)[p.selectedForFXID(3)]->name(), "Tweedy");
    EXPECT_FALSE(p.enabledForFXID(3));
    const auto& tweedy = p.effectsForFXID(3)[3]->parameters();
    EXPECT_EQ(tweedy[0]->value(), 100.0) << "gain clamped to its range";
    EXPECT_EQ(tweedy[1]->value(), 80.0) << "a value that is not a number keeps the parameter";
    // The two fours differ in kind: the effect is the fx_type from the map, the slot is the
    // amplifier's position in the chain counted from 0.
    EXPECT_TRUE(printed("Warning: No key tone for effect 4 in slot 4"));
    // Index 1 is the cabinet of fx_type 2. Its level of -99 rises to -12 and its lowcut of 1000
    // falls to 300, the ends of their ranges.
    const auto& jz = p.effectsForFXID(9)[1]->parameters();
    EXPECT_EQ(jz[0]->value(), -12.0);
    EXPECT_EQ(jz[1]->value(), 300.0);
    EXPECT_EQ(jz[2]->value(), 100.0) << "a whole number is read as the same number";
    EXPECT_EQ(p.selectedForFXID(7), 0) << "an unknown delay is the first one";
    EXPECT_EQ(chainOf(p), (std::vector<int>{5, 1, 6, 2, 3, 9, 4, 8, 7}))
        << "a map of some slots says nothing of the chain";
}

// A stored preset may hold only some slots (only "amp", say): it changes only those. The
// others keep their settings, the chain keeps its order (read as the first positions, the
// amplifier went to the front), and what the map lacks is said once, however often a jam
// track loads it again.
TEST_F(PresetMapTest, AMapOfSomeSlotsChangesOnlyThoseAndSaysOnceWhatItLacks) {
    connect();
    current().setChain({5, 1, 6, 2, 3, 9, 4, 8, 7});
    const std::vector<int> chain = chainOf(current());
    const Json before = model().presetToJson();
    const Json map = parse(R"({"channel":0,"product_id":"mighty_plug_pro","version":0,
        "amp":{"fx_type":10,"enabled":true,"gain":70.0},
        "name":"Lead","uuid":"0b6c3f1e-8c1a-4d5e-9f2a-3b4c5d6e7f80"})");
    // Three loads of one map, as the log below must hold each line once in total. The written
    // packets are cleared each time, so the full chain has to go out on every load although the
    // map names a single slot.
    for (int load = 0; load < 3; ++load) {
        world.clearWritten();
        model().presetFromJson(map, std::nullopt, true);
        world.clock.advance(100);
        EXPECT_TRUE(written().contains("P13/1 [9, 5, 1, 6, 2, 3, 9, 4, 8, 7]"))
            << written().join('|').toStdString();
    }
    EXPECT_EQ(chainOf(current()), chain);
    EXPECT_EQ(pro->chain(0), chain) << "the amplifier keeps its chain too";

    // A slot number is a position in the chain, so it is looked up by id rather than written as a
    // constant.
    const int ampSlot = *current().getSlotFromFXID(NuxFXID(3));
    const Processor* amp = current().selectedEffect(ampSlot);
    ASSERT_EQ(amp->nuxIndex(), 10);
    EXPECT_EQ(amp->parameters()[0]->value(), 70.0);
    const Json after = model().presetToJson();
    for (const char* slot : {"gate", "comp", "efx", "eq", "cabinet", "mod", "delay", "reverb"})
        EXPECT_EQ(after[slot], before[slot]) << slot << " keeps its settings";

    // The missing slots are listed in chain order without the amplifier.
    const QString log = DebugConsole::instance().text();
    EXPECT_EQ(log.count("Preset \"Lead\" holds no gate, comp, mod, efx, cabinet, eq, reverb, "
                        "delay: those slots keep their settings"),
              1)
        << log.toStdString();
    // Without a second parameter the loop below would check nothing. It starts at 1 because
    // parameter 0 is the gain, the one value the map supplies.
    ASSERT_GE(amp->parameters().size(), 2u);
    for (size_t i = 1; i < amp->parameters().size(); ++i) {
        const QString line = QStringLiteral("Warning: No key %1 for effect 10 in slot %2")
                                 .arg(amp->parameters()[i]->key())
                                 .arg(ampSlot);
        EXPECT_EQ(log.count(line), 1) << line.toStdString();
    }
}

// The maps a model writes itself name every slot: none of them is taken for a map of some
// slots, and their chain order is restored.
TEST(PresetMapOfEveryModel, AMapAModelWroteNamesEverySlot) {
    // Each model gets a world of its own, and the console is cleared once that world exists, so
    // only lines printed from there on can fail the check.
    for (const Model m : allModels) {
        SCOPED_TRACE(modelName(m));
        SimulatedAmpWorld world;
        DebugConsole::instance().clear();
        NuxDevice& device = world.model(m);
        // Reading the map back for a QR text runs it through the loader, which is where a missing
        // slot would be logged.
        ASSERT_TRUE(device.jsonToQR(device.presetToJson()).has_value());
        EXPECT_FALSE(DebugConsole::instance().text().contains("holds no"))
            << DebugConsole::instance().text().toStdString();
    }
}

TEST_F(PresetMapTest, InactiveEffectsKeepTheirValues) {
    const Json map = parse(R"({"channel":0,"version":0,
        "amp":{"fx_type":1,"enabled":true,"gain":10.0,"master":11.0,"bass":12.0,"mid":13.0,"treble":14.0,"bright":0.0},
        "inactiveEffects":{"amp":[{"fx_type":4,"gain":21.0,"master":22.0,"tone":23.0},{"fx_type":77,"gain":1.0}],
                           "cabinet":[{"fx_type":5,"level":3.0}]}})");
    // fx_type 77 matches no model and must not disturb the entry beside it. The cabinet list
    // counts as well, although the map has no cabinet slot of its own.
    model().presetFromJson(map);
    // Stays usable across both loads, as each map names channel 0 and so fills the same preset.
    const auto& amps = current().effectsForFXID(3);
    EXPECT_EQ(amps[0]->parameters()[0]->value(), 10.0);
    EXPECT_EQ(amps[3]->parameters()[2]->value(), 23.0) << "Tweedy's tone kept for a later switch";
    EXPECT_EQ(current().effectsForFXID(9)[4]->parameters()[0]->value(), 3.0);
    // A map without inactive effects leaves the other models as they are.
    model().presetFromJson(
        parse(R"({"channel":0,"version":0,"amp":{"fx_type":2,"enabled":true}})"));
    // The second map selects another amplifier and lists no inactive ones; Tweedy must still have
    // its tone from the first load.
    EXPECT_EQ(amps[3]->parameters()[2]->value(), 23.0);
}

TEST_F(PresetMapTest, AJamTrackEventKeepsTheChannelAndSetsTheCabinetLevel) {
    connect();
    const int before = model().selectedChannel();
    const Json map = parse(
        R"({"channel":5,"version":0,"cabinet":{"fx_type":1,"enabled":true,"level":-2.0,"lowcut":20.0,"hicut":100.0}})");
    // The second argument replaces the cabinet level, so 3.0 wins over the map's -2.0. The third
    // marks a jam track event, for which the map's channel 5 is ignored.
    model().presetFromJson(map, 3.0, true);
    EXPECT_EQ(model().selectedChannel(), before);
    const int cabSlot = *current().getSlotFromFXID(NuxFXID(9));
    EXPECT_EQ(current().selectedEffect(cabSlot)->parameters()[0]->value(), 3.0);
}

TEST_F(PresetMapTest, AQRTextOfAStoredMapLeavesTheAmplifierAlone) {
    connect();
    // Belongs to no channel of the model, so it remains an independent reference while channel 4
    // is filled from its data.
    PlugProPreset source(&model(), 4, QString());
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(99);
    randomise(source, rng);
    // The map of that preset, made through a channel of the model.
    model().setSelectedChannel(4, false, false, false);
    const NuxData data = source.createNuxDataFromPreset();
    // The first two elements of the data are not part of the array this call reads, so they are
    // cut off.
    model().getPreset(4)->setupPresetFromNuxDataArray(NuxData(data.begin() + 2, data.end()));
    const Json map = model().presetToJson();
    model().setSelectedChannel(0, false, false, false);
    // Taken after the return to channel 0 and before the QR text is made, so any change the call
    // leaves behind shows up.
    const Json channelZero = model().presetToJson();
    world.clearWritten();

    const std::optional<QString> qr = model().jsonToQR(map);
    ASSERT_TRUE(qr);
    // The text has to match that of the source preset exactly, which shows that nothing the QR
    // text carries is lost on the way through the channel and its map.
    EXPECT_EQ(*qr, Preset::qrTextFromData(source.createNuxDataFromPreset()));
    world.clock.advance(100);
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(model().selectedChannel(), 0);
    EXPECT_EQ(model().presetToJson(), channelZero);
}

TEST_F(PresetMapTest, ARandomisedPresetSurvivesItsMap) {
    std::mt19937 rng(314);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        PlugProPreset& p = current();
        randomise(p, rng);
        // Goes through text and back, so that rounding in the number output would show as well.
        const Json map = json_util::parse(json_util::dump(model().presetToJson())).value();

        // Into a detached preset, as for a QR text.
        std::unique_ptr<Preset> detached = model().presetFromJson(map, std::nullopt, false, true);
        ASSERT_NE(detached, nullptr);
        expectSamePreset(p, dynamic_cast<PlugProPreset&>(*detached));

        // Into another channel: every model of every group, selected or not.
        Json other = map;
        // Channel 6 rather than 0, so the loaded preset is a different object from the one it is
        // compared with.
        other["channel"] = 6;
        model().presetFromJson(other);
        auto& loaded = dynamic_cast<PlugProPreset&>(*model().getPreset(6));
        expectSamePreset(p, loaded);
        // These groups must match exactly, not just within the step that expectSamePreset allows.
        // The cabinets, group 9, are compared by that helper alone.
        for (int fxid = 1; fxid <= 8; ++fxid) {
            const auto& a = p.effectsForFXID(fxid);
            const auto& b = loaded.effectsForFXID(fxid);
            for (size_t m = 0; m < a.size(); ++m)
                for (size_t q = 0; q < a[m]->parameters().size(); ++q)
                    ASSERT_EQ(a[m]->parameters()[q]->value(), b[m]->parameters()[q]->value())
                        << fxid << " " << m << " " << q;
        }
        EXPECT_EQ(p.volume(), loaded.volume());
        // The load selected channel 6. Without the return, current() would yield channel 6 in the
        // next round and the preset would be compared with itself.
        model().setSelectedChannel(0, false, false, false);
        // Needed because a fatal check inside expectSamePreset leaves only that helper, not this
        // test. Stopping here keeps the output to the first bad round.
        if (HasFailure()) break;
    }
}

// The reader is the same for every model; only the Vorove Dadu/Air keeps presets of two
// firmware generations, whose models land on their equivalents.
TEST_F(PresetMapTest, AMapOfTheOtherGenerationLandsOnEquivalents) {
    NuxDevice& plug = world.model(0);
    // The conversion is only exercised if the device is on generation 1 while the maps below say
    // version 0.
    ASSERT_EQ(plug.productVersion(), 1);
    Preset& p = *plug.currentPreset();
    const int lastReverb = int(p.getEffectsForSlot(6).size()) - 1;
    // Moves the reverb off its first model; otherwise a load that wrongly reset the slot would go
    // unnoticed.
    p.setSelectedEffectForSlot(6, lastReverb, false);

    plug.presetFromJson(parse(R"({"channel":0,"product_id":"mighty_plug_air","version":0,
        "efx":{"fx_type":4,"enabled":true,"gain":33.0,"level":44.0},
        "inactiveEffects":{"efx":[{"fx_type":6,"gain":1.0}]}})"));
    // fx_type 4 would be index 3 if taken literally. Landing on 6 shows that the model was
    // translated, and the gain of 33 has to come along.
    EXPECT_EQ(p.getSelectedEffectForSlot(1), 6);
    EXPECT_EQ(p.selectedEffect(1)->name(), "Katana");
    EXPECT_TRUE(p.slotEnabled(1));
    EXPECT_EQ(p.selectedEffect(1)->parameters()[0]->value(), 33.0);
    EXPECT_FALSE(printed("Warning: No key")) << "another generation's keys are not warned about";
    EXPECT_EQ(p.getSelectedEffectForSlot(6), lastReverb) << "other slots keep their selection";

    plug.presetFromJson(parse(R"({"channel":0,"version":0,"efx":{"fx_type":6,"enabled":true}})"));
    // Here the translation finds nothing, so the slot falls back to index 0 and is turned off even
    // though the map says enabled. The earlier selection of index 6 makes the fallback visible.
    EXPECT_EQ(p.getSelectedEffectForSlot(1), 0) << "no equivalent: the first model";
    EXPECT_FALSE(p.slotEnabled(1)) << "switched off";
}
