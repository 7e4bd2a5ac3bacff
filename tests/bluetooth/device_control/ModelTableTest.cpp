/*
 * Holds the expected constants of the eight device models and compares them with the models the
 * world creates. Models are addressed by creation order, so an index means the same model in the
 * table, in the other lists and in world.model(). Further tests cover the lookups by name, id and
 * preset class, the QR headers a model accepts, and the feature interfaces found by dynamic_cast.
 * The rest change firmware versions or the effect chain and check that presets, drum tables and
 * slot lookups follow.
 */
#include <gtest/gtest.h>

#include "bluetooth/devices/NuxMighty8BT2Configuration.h"
#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/NuxMightyPlugConfiguration.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpaceConfiguration.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/features/DrumsTone.h"
#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/features/Tuner.h"
#include "bluetooth/devices/presets/PlugAirPreset.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/SimulatedAmpWorld.h"

namespace {

// Rows are filled by position, so a new field has to be added at the same place in all rows.
// Neighbouring fields of equal type can be swapped without a compile error.
struct ModelRow {
    const char* stringId;
    const char* presetClass;
    // The short name and the QR name are separate because two models can share one QR name: the
    // second and third rows have different short names but the same QR name, QR id and preset
    // class.
    const char* shortName;
    const char* qrName;
    // Parts of advertised Bluetooth names that belong to the model; one of them contained in the
    // advertised name is enough for a match.
    QStringList fragments;
    // A channelChangeCC of -1 means the model has no control change for channels. payload is the
    // length of the preset data in a QR code, 40 or 113 bytes.
    int vid, qrId, channelChangeCC, channels, chain, payload;
    // Eight flags in a row, read in this order. For the first row, true, true, true, false, true,
    // false, false, false means emulated master volume, battery and cabinet, not reorderable,
    // reports its channel, and none of the last three.
    bool masterVolumeEmulated, battery, cabinet, reorderable, reportsChannel, activeOnDevice,
        namedByDevice, boundToChannel;
    // The style count expected before a firmware date has been set; on the second model a date can
    // lower it from 75 to 67.
    int drumStyles;
    double maxTempo;
};

// The model table in creation order.
const std::vector<ModelRow>& modelTable() {
    // Built on the first call and shared afterwards. The order has to match the creation order
    // because rows are compared with devices() by index. The last two rows share both string id
    // and preset class, so only their position and names tell them apart.
    static const std::vector<ModelRow> rows = {
        {"mighty_plug_air",
         "mighty_plug_air",
         "Vorove Dadu/Air",
         "Vorove Dadu/Air",
         {"NUX VOROVE DADU", "NUX RODUZE VUZ", "NUX NGA-10W"},
         0x30,
         11,
         49,
         7,
         7,
         40,
         true,
         true,
         true,
         false,
         true,
         false,
         false,
         false,
         11,
         240},
        {"mighty_plug_pro",
         "mighty_plug_pro",
         "Dururo Zaza Dez",
         "Dururo Zaza Dez/Space",
         {"DURURO ZAZA DEZ"},
         0x30,
         15,
         -1,
         7,
         9,
         113,
         false,
         false,
         true,
         true,
         true,
         true,
         false,
         false,
         75,
         300},
        {"mighty_space",
         "mighty_plug_pro",
         "Voviva Dovir",
         "Dururo Zaza Dez/Space",
         {"VOVIVA DOVIR", "NUX NGA-30W"},
         0x30,
         15,
         -1,
         7,
         9,
         113,
         false,
         false,
         true,
         true,
         true,
         true,
         false,
         false,
         75,
         300},
        {"mighty_8bt",
         "mighty_8bt",
         "Mighty 8 BT",
         "Mighty 8 BT",
         {"NUX MIGHTY8BT"},
         0x30,
         12,
         75,
         3,
         5,
         40,
         true,
         false,
         false,
         false,
         false,
         false,
         true,
         true,
         10,
         240},
        {"mighty_20_40bt",
         "mighty_20_40bt",
         "Zoreva 20/40 ZO",
         "Zoreva 20/40 ZO",
         {"NUX MIGHTY20BT", "NUX MIGHTY40BT"},
         0x30,
         7,
         78,
         8,
         5,
         40,
         true,
         false,
         false,
         false,
         false,
         false,
         true,
         true,
         17,
         240},
        {"mighty_lite",
         "mighty_lite",
         "Mighty Lite",
         "Mighty Lite",
         {"NUX MIGHTY LITE", "AirBorne GO", "GUO AN"},
         0x40,
         9,
         75,
         3,
         4,
         40,
         true,
         false,
         false,
         false,
         false,
         false,
         true,
         true,
         10,
         240},
        {"mighty_lite2",
         "mighty_amps_mk2",
         "Rodava Zedu RUDO",
         "Rodava Zedu RUDO",
         {"NUX NGA-3BT", "VOVERI DEDU ZU MKII"},
         0,
         19,
         -1,
         7,
         7,
         113,
         false,
         false,
         true,
         false,
         true,
         true,
         false,
         false,
         67,
         300},
        {"mighty_lite2",
         "mighty_amps_mk2",
         "Radozi 8VE ZEVU",
         "Radozi 8VE ZEVU",
         {"NUX NGA-8BT", "RADOZI 8VE ZEVU"},
         0,
         20,
         -1,
         7,
         7,
         113,
         false,
         false,
         true,
         false,
         true,
         true,
         false,
         false,
         67,
         300},
    };
    return rows;
}

class ModelTable : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so a swapped slot or a firmware version
    // set in one test does not reach the next.
    SimulatedAmpWorld world;
};

// The model's tuner, drum tone and (withLooper) looper store into its own record, and the
// streams carry that record itself.
template <class Record>
void expectControlsUseTheRecord(NuxDevice& d, Record& record, bool withLooper) {
    // Adds the model's name to failures, since the same checks run for several models.
    SCOPED_TRACE(d.productNameShort().toStdString());
    // A cast to a reference throws std::bad_cast when the model lacks the interface, so the caller
    // may pass only models that have a tuner and a drum tone.
    auto& tuner = dynamic_cast<Tuner&>(d);
    std::vector<TunerData*> tunerSeen;
    QObject::connect(&tuner.getTunerDataStream(), &TunerDataStream::tunerData,
                     [&](TunerData* t) { tunerSeen.push_back(t); });
    tuner.tunerSetReferencePitch(9);
    EXPECT_EQ(record.tunerData.referencePitch, 9);
    // Compares addresses, not contents: the stream has to hand out the model's own record, and
    // exactly once for the one change.
    EXPECT_EQ(tunerSeen, std::vector<TunerData*>{&record.tunerData});

    auto& tone = dynamic_cast<DrumsTone&>(d);
    tone.setDrumsTone(DrumsToneControl::treble, 33, false);
    EXPECT_EQ(record.drumsTreble, 33.0);
    EXPECT_EQ(tone.drumsTreble(), 33.0);
    // The bass still has its starting value of 50, which shows that setting the treble touches
    // that one control.
    EXPECT_EQ(tone.drumsBass(), 50.0);

    // Has to come before the Looper cast, which would throw for models without one.
    if (!withLooper) return;
    auto& looper = dynamic_cast<Looper&>(d);
    std::vector<LooperData*> looperSeen;
    QObject::connect(&looper.getLooperDataStream(), &LooperDataStream::looperData,
                     [&](LooperData* l) { looperSeen.push_back(l); });
    looper.looperLevel(21);
    looper.looperNrAr(true);
    // The setters above must not announce anything themselves: the list checked below holds
    // exactly one entry, the one from this call.
    looper.notifyLooperListeners();
    EXPECT_EQ(record.looperData.loopLevel, 21.0);
    // The mode is kept as a number; switching looperNrAr on gives 1.
    EXPECT_EQ(looper.loopRecordMode(), 1);
    EXPECT_EQ(looperSeen, std::vector<LooperData*>{&record.looperData});
}

}  // namespace

TEST_F(ModelTable, EveryModelHasItsConstantsInCreationOrder) {
    const QStringList fullNames = {"NUX Vorove Dadu/Air",  "NUX Dururo Zaza Dez",
                                   "NUX Voviva Dovir",     "NUX Mighty 8 BT",
                                   "NUX Zoreva 20/40 ZO",  "NUX Voveri Dedu ZU",
                                   "NUX Rodava Zedu RUDO", "NUX Radozi 8VE ZEVU"};
    const auto& devices = world.control().devices();
    // Stops the test on a mismatch, since the loop below indexes the table and the name list by
    // device position.
    ASSERT_EQ(devices.size(), modelTable().size());
    for (size_t i = 0; i < devices.size(); ++i) {
        NuxDevice& d = *devices[i];
        const ModelRow& r = modelTable()[i];
        SCOPED_TRACE(r.shortName);
        EXPECT_EQ(d.productStringId(), r.stringId);
        EXPECT_EQ(d.presetClass(), r.presetClass);
        EXPECT_EQ(d.productNameShort(), r.shortName);
        EXPECT_EQ(d.productName(), fullNames.at(i));
        EXPECT_EQ(d.getProductNameForQR(), r.qrName);
        EXPECT_EQ(d.productBLENames(), r.fragments);
        EXPECT_EQ(d.productVID(), r.vid);
        EXPECT_EQ(d.deviceQRId(), r.qrId);
        EXPECT_EQ(d.channelChangeCC(), r.channelChangeCC);
        EXPECT_EQ(d.channelCount(), r.channels);
        // The presets, the active-channel flags and the channel count are kept apart in the model,
        // so the three are compared with the same number to catch one that was changed alone.
        EXPECT_EQ(int(d.presets().size()), r.channels);
        EXPECT_EQ(int(d.config().activeChannels.size()), r.channels);
        EXPECT_EQ(d.effectsChainLength(), r.chain);
        EXPECT_EQ(int(d.processorList().size()), r.chain);
        // Uses a custom preset because the length belongs to the preset, not to the device.
        EXPECT_EQ(d.getCustomPreset(0)->qrDataLength(), r.payload);
        EXPECT_EQ(d.masterVolumeEmulated(), r.masterVolumeEmulated);
        EXPECT_EQ(d.batterySupported(), r.battery);
        EXPECT_EQ(d.cabinetSupported(), r.cabinet);
        // Renaming cabinets is limited to the first model, although others support cabinets too;
        // hence a test on the index instead of a table column.
        EXPECT_EQ(d.cabinetRenameSupported(), i == 0);
        EXPECT_EQ(d.effectsReorderable(), r.reorderable);
        EXPECT_EQ(d.reportsCurrentChannel(), r.reportsChannel);
        EXPECT_EQ(d.activeChannelsOnDevice(), r.activeOnDevice);
        EXPECT_EQ(d.channelsNamedByDevice(), r.namedByDevice);
        EXPECT_EQ(d.presetBoundToChannel(), r.boundToChannel);
        EXPECT_EQ(d.getDrumStylesCount(), r.drumStyles);
        EXPECT_EQ(d.drumsMaxTempo(), r.maxTempo);
        // Models 3 to 5 have neither a decibel formatter nor a settings block. Comparing both
        // sides as booleans also fails if one of the other models loses its own.
        EXPECT_EQ(d.decibelFormatter() == nullptr, i >= 3 && i <= 5);
        EXPECT_EQ(d.getSettingsWidget() == NuxSettingsBlock::None, i >= 3 && i <= 5);
    }
}

TEST_F(ModelTable, ProtocolKindAndConfigurationRecordPerModel) {
    using K = DeviceCommunication::Kind;
    const std::vector<K> kinds = {K::PlugAir, K::PlugPro, K::PlugPro, K::Lite,
                                  K::Lite,    K::Lite,    K::LiteMk2, K::LiteMk2};
    // The number of steps follows the protocol kind: 3 for PlugAir, 6 for PlugPro, 1 for Lite and
    // 3 for LiteMk2.
    const std::vector<int> steps = {3, 6, 6, 1, 1, 1, 3, 3};
    for (size_t i = 0; i < kinds.size(); ++i) {
        NuxDevice& d = world.model(int(i));
        EXPECT_EQ(d.communication().kind(), kinds[i]) << i;
        EXPECT_EQ(d.communication().connectionStepCount(), steps[i]) << i;
        // Two calls have to return the same object; a new one per call would lose the connection
        // step it counts.
        EXPECT_EQ(&d.communication(), &d.communication()) << "created once";
    }
    EXPECT_NE(dynamic_cast<NuxMightyPlugConfiguration*>(&world.model(0).config()), nullptr);
    EXPECT_NE(dynamic_cast<NuxPlugProConfiguration*>(&world.model(1).config()), nullptr);
    // The negative check matters as much as the positive ones: model 1 must have the plain record,
    // and only its sibling, model 2, the Space one.
    EXPECT_EQ(dynamic_cast<NuxMightySpaceConfiguration*>(&world.model(1).config()), nullptr);
    EXPECT_NE(dynamic_cast<NuxMightySpaceConfiguration*>(&world.model(2).config()), nullptr);
    EXPECT_NE(dynamic_cast<NuxPlugProConfiguration*>(&world.model(6).config()), nullptr);
    EXPECT_NE(dynamic_cast<NuxMighty8BT2Configuration*>(&world.model(7).config()), nullptr);

    // static_cast does not check the type, so these lines build on the dynamic_cast checks above.
    const auto& plug = static_cast<NuxMightyPlugConfiguration&>(world.model(0).config());
    EXPECT_EQ(plug.usbMode, 0);
    EXPECT_EQ(plug.usbInputVolume, 50);
    const auto& pro = static_cast<NuxPlugProConfiguration&>(world.model(1).config());
    EXPECT_EQ(pro.usbMode, 1);
    EXPECT_EQ(pro.drumsBass, 50.0);
    EXPECT_EQ(pro.drumsTempo, 120.0);
    EXPECT_EQ(pro.drumsVolume, 50.0);
}

// Screens find a model's tuner, drum tone and looper by its interfaces alone.
TEST_F(ModelTable, FeatureInterfacesPerModelAndTheRecordTheyKeep) {
    struct Row {
        bool tuner, drumsTone, looper;
    };
    // Models 1 and 6 have a tuner and drum tone, 2 and 7 have a looper as well, and the others
    // have none of the three. The looper column is used again below as the withLooper argument.
    const std::vector<Row> rows = {
        {false, false, false}, {true, true, false},   {true, true, true},  {false, false, false},
        {false, false, false}, {false, false, false}, {true, true, false}, {true, true, true}};
    for (size_t i = 0; i < rows.size(); ++i) {
        NuxDevice& d = world.model(int(i));
        // A pointer cast gives null when the interface is missing, so it can be asked of each
        // model without throwing.
        EXPECT_EQ(dynamic_cast<Tuner*>(&d) != nullptr, rows[i].tuner) << i;
        EXPECT_EQ(dynamic_cast<DrumsTone*>(&d) != nullptr, rows[i].drumsTone) << i;
        EXPECT_EQ(dynamic_cast<Looper*>(&d) != nullptr, rows[i].looper) << i;
    }

    // No amplifier is connected: the setters store and announce, and send nothing.
    for (int i : {1, 2, 6})
        expectControlsUseTheRecord(world.model(i),
                                   static_cast<NuxPlugProConfiguration&>(world.model(i).config()),
                                   rows[size_t(i)].looper);
    // Model 7 keeps its values in another record type than models 1, 2 and 6, so it needs its own
    // call with its own template argument.
    expectControlsUseTheRecord(
        world.model(7), static_cast<NuxMighty8BT2Configuration&>(world.model(7).config()), true);
    EXPECT_TRUE(world.written().empty());
}

TEST_F(ModelTable, AdvertisedNamesSelectTheFirstModelWithAContainedFragment) {
    struct Case {
        const char* name;
        const char* expectedId;
    };
    // A fragment may stand anywhere in the name. When fragments of two models occur, as in the
    // case with both VOROVE DADU and DURURO ZAZA DEZ, the model created first wins, whatever the
    // order in the text.
    const std::vector<Case> cases = {
        {"NUX MIGHTY40BT", "mighty_20_40bt"},
        {"NUX NGA-8BT", "mighty_lite2"},  // the 8BT MkII shares its id with the Lite MkII
        {"DURURO ZAZA DEZ", "mighty_plug_pro"},
        {"xx VOVIVA DOVIR yy", "mighty_space"},
        {"NUX VOROVE DADU DURURO ZAZA DEZ", "mighty_plug_air"},
        {"NUX NGA-3BT", "mighty_lite2"},
        {"AirBorne GO", "mighty_lite"},
        {"nux mighty lite", "mighty_plug_air"},  // case matters; no match gives the first model
        {"", "mighty_plug_air"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.control().deviceFromBLEId(c.name).productStringId(), c.expectedId)
            << c.name;
    // Compared by address because the string id is the same for models 6 and 7 and could not show
    // which of them was found.
    EXPECT_EQ(&world.control().deviceFromBLEId("RADOZI 8VE ZEVU"), &world.model(7));
    // The list joins the fragments of all models in creation order: 3 + 1 + 2 + 1 + 2 + 3 + 2 + 2
    // = 16.
    EXPECT_EQ(world.control().deviceBLEName().size(), 16);
    EXPECT_EQ(world.control().deviceBLEName().first(), "NUX VOROVE DADU");
}

TEST_F(ModelTable, LookupsByIdAndPresetClassTakeTheEarlierModel) {
    EXPECT_EQ(world.control().getDeviceFromId("mighty_lite2"), &world.model(6));
    // An unknown id gives null, unlike an unknown Bluetooth name, which falls back to the first
    // model. Callers have to check for it.
    EXPECT_EQ(world.control().getDeviceFromId("nothing"), nullptr);
    EXPECT_EQ(world.control().getDeviceFromPresetClass("mighty_plug_pro"), &world.model(1));
    EXPECT_EQ(world.control().getDeviceFromPresetClass("mighty_amps_mk2"), &world.model(6));
    // This is a string id but not a preset class: that model uses the class of model 1, so the
    // lookup by class finds nothing.
    EXPECT_EQ(world.control().getDeviceFromPresetClass("mighty_space"), nullptr);
    EXPECT_EQ(world.control().deviceNameList().size(), 8);
    EXPECT_EQ(world.control().deviceNameList().at(4), "Zoreva 20/40 ZO");
}

TEST_F(ModelTable, QRHeadersEachModelAccepts) {
    auto& plug = static_cast<NuxMightyPlug&>(world.model(0));
    struct Case {
        int model, id, version;
        bool ok;
    };
    // Models 6 and 7 accept each other's ids: 6 has id 19 and takes 20, 7 has 20 and takes 19.
    // Version 0 is refused by 1, 2 and 6, whereas model 3 takes even version 9. Model 0 accepts id
    // 6 besides its own 11.
    const std::vector<Case> cases = {
        {1, 15, 1, true}, {2, 15, 1, true},  {1, 15, 0, false}, {2, 15, 0, false},
        {6, 20, 1, true}, {7, 19, 1, true},  {6, 20, 0, false}, {3, 12, 9, true},
        {4, 7, 1, true},  {5, 9, 1, true},   {5, 12, 1, false}, {0, 11, 2, true},
        {0, 6, 1, true},  {0, 11, 0, false},
    };
    // Has to be set before the loop, because the answers for model 0 depend on its firmware
    // generation: with index 1 it accepts version 2 and refuses 0, and with index 0 the other way
    // round.
    plug.setFirmwareVersionByIndex(1);
    for (const Case& c : cases)
        EXPECT_EQ(world.model(c.model).checkQRValid(c.id, c.version), c.ok)
            << c.model << " " << c.id << " " << c.version;
    plug.setFirmwareVersionByIndex(0);
    EXPECT_TRUE(plug.checkQRValid(11, 0));
    EXPECT_FALSE(plug.checkQRValid(11, 2));
    EXPECT_EQ(plug.deviceQRVersion(), 0);
}

TEST_F(ModelTable, PlugAirFirmwareGenerations) {
    auto& plug = static_cast<NuxMightyPlug&>(world.model(0));
    EXPECT_EQ(plug.firmwareVersionCount(), 2);
    EXPECT_EQ(plug.getProductNameVersion(0), "Vorove Dadu/Air v1.x");
    EXPECT_EQ(plug.getProductNameVersion(1), "Vorove Dadu/Air v2.x");
    plug.setFirmwareVersion(21);
    EXPECT_EQ(plug.version(), PlugAirVersion::PlugAir21);
    EXPECT_EQ(plug.deviceQRVersion(), 2);
    // The border lies between 20 and 21: 21 selects the newer generation with QR version 2, while
    // 20 still counts as the older one with index 0.
    plug.setFirmwareVersion(20);
    EXPECT_EQ(plug.version(), PlugAirVersion::PlugAir15);
    EXPECT_EQ(plug.productVersion(), 0);
}

// A model makes each channel's preset when it is first asked for; presets made after a
// generation change, and those that existed before it, both follow it.
TEST_F(ModelTable, PlugAirPresetsFollowTheGenerationWhenEverTheyAreMade) {
    auto& plug = static_cast<NuxMightyPlug&>(world.model(0));
    plug.setFirmwareVersionByIndex(0);
    // The cast is unchecked and fits model 0 alone, whose presets are PlugAirPreset objects.
    auto version = [](Preset* p) { return static_cast<PlugAirPreset&>(*p).version(); };
    // Made while generation 0 is set, so it has to be updated by the later change. Preset 5 is
    // first asked for after the change and has to start with the new generation.
    Preset* early = plug.getPreset(2);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(plug.getPreset(2), early) << "made once";
    EXPECT_EQ(plug.presetChannelName(2), early->channelName());
    plug.setFirmwareVersionByIndex(1);
    EXPECT_EQ(version(early), int(PlugAirVersion::PlugAir21));
    EXPECT_EQ(version(plug.getPreset(5)), int(PlugAirVersion::PlugAir21));
    plug.setFirmwareVersionByIndex(0);
    ASSERT_EQ(int(plug.presets().size()), plug.channelCount());
    // presets() makes the ones still missing but must keep those already handed out, or pointers
    // held by callers would dangle.
    EXPECT_EQ(plug.presets()[2].get(), early);
    for (const auto& p : plug.presets())
        EXPECT_EQ(static_cast<PlugAirPreset&>(*p).version(), int(PlugAirVersion::PlugAir15));
    plug.setFirmwareVersionByIndex(1);
    // By now all the presets exist, so this pass checks that the change reaches each of them and
    // not just newly made ones.
    for (const auto& p : plug.presets())
        EXPECT_EQ(static_cast<PlugAirPreset&>(*p).version(), int(PlugAirVersion::PlugAir21));
    // The last valid index is channelCount() - 1; one past it gives null instead of making another
    // preset.
    for (int m = 0; m < 8; ++m) {
        NuxDevice& model = world.model(m);
        EXPECT_EQ(int(model.presets().size()), model.channelCount()) << m;
        EXPECT_NE(model.getPreset(model.channelCount() - 1), nullptr) << m;
        EXPECT_EQ(model.getPreset(model.channelCount()), nullptr) << m;
    }
}

TEST_F(ModelTable, RoduVodFirmwareDateChoosesDrumTableAndTuner) {
    auto& pro = static_cast<NuxMightyPlugPro&>(world.model(1));
    EXPECT_FALSE(pro.tunerAvailable());
    EXPECT_EQ(pro.getDrumStylesCount(), 75);
    // The dates are compared around two borders. The tuner appears somewhere after 20230101 and no
    // later than 20231231; the larger drum table appears after 20231231 and no later than
    // 20240102. Before a date is set there is no tuner, but the table already has 75 styles.
    pro.setVersionDate("20231231");
    EXPECT_TRUE(pro.tunerAvailable());
    EXPECT_EQ(pro.getDrumStyles().count(), 67);
    EXPECT_EQ(pro.getDrumStylesCount(), 67) << "follows the table in use";
    pro.setVersionDate("20240102");
    EXPECT_EQ(pro.getDrumStyles().count(), 75);
    // Going back to an early date takes the tuner away again, so availability is worked out from
    // the current date and does not stick.
    pro.setVersionDate("20230101");
    EXPECT_FALSE(pro.tunerAvailable());
}

TEST(DrumStyles, TablesNumberTheirStylesWithoutGaps) {
    const DrumStyles with = DrumStyles::categorised(true);
    const DrumStyles without = DrumStyles::categorised(false);
    EXPECT_EQ(with.count(), 75);
    EXPECT_EQ(without.count(), 67);
    EXPECT_EQ(with.categories.front().first, "Metronome");
    EXPECT_EQ(without.categories.front().first, "Rock");
    EXPECT_EQ(without.categories.front().second.front(), (DrumStyles::Style{"Standard", 0}));
    // The metronome category takes the numbers 0 to 7, which moves every later style up by 8:
    // "Standard" goes from 0 to 8, and 75 styles end at number 74. A style number therefore has a
    // meaning only together with the table in use.
    EXPECT_EQ(with.categories[1].second.front(), (DrumStyles::Style{"Standard", 8}));
    EXPECT_EQ(with.categories.back().second.back(), (DrumStyles::Style{"Elec-Tech", 74}));
    EXPECT_EQ(DrumStyles::plugAir().names.at(10), "Dance");
    EXPECT_EQ(DrumStyles::liteAnd8BT().names.at(4), "Country");
    EXPECT_EQ(DrumStyles::mighty2040().names.at(16), "Ballad 3/4");
}

TEST_F(ModelTable, SlotDescriptorsAndLookups) {
    NuxDevice& plug = world.model(0);
    EXPECT_EQ(plug.processorList().at(3).shortName, "IR");
    // fromRgba reads the number as alpha, red, green, blue, so the leading FF is full opacity.
    EXPECT_EQ(plug.processorList().at(1).color, QColor::fromRgba(0xFFB388FF));
    EXPECT_EQ(plug.processorList().at(4).standardIcon, "waves");
    // The code point lies in Unicode's private use area, so it shows as a symbol only with the
    // icon font that defines it.
    EXPECT_EQ(plug.processorList().at(0).iconCodePoint, 0xE803u);
    EXPECT_EQ(plug.getSlotByEffectKeyName("reverb"), 6);
    EXPECT_EQ(plug.getSlotByEffectKeyName("eq"), std::nullopt);
    // The model has seven slots, and 7 is an id that none of them uses; the lookup answers with
    // null.
    EXPECT_EQ(plug.getProcessorInfoByFXID(NuxFXID(7)), nullptr);

    NuxDevice& lite = world.model(5);
    // The result is used without a null check, which relies on this model having an "ambience"
    // slot.
    EXPECT_EQ(lite.getProcessorInfoByKey("ambience")->nuxFXID, LiteFXID::ambience);

    // The reorderable models answer through the current channel's chain.
    NuxDevice& pro = world.model(1);
    // The list of processors has its own order and is not the chain: it starts with "comp", while
    // slot 0 of the default chain is the gate.
    EXPECT_EQ(pro.processorList().front().keyName, "comp");
    EXPECT_EQ(pro.getProcessorInfoByFXID(PlugProFXID::cab)->longName, "Cab");
    EXPECT_EQ(pro.getProcessorInfoByFXID(PlugProFXID::wah), nullptr);
    EXPECT_EQ(pro.amplifierSlotIndex(), 4);  // default chain 5, 1, 6, 2, 3, 9, 4, 8, 7
    EXPECT_EQ(pro.cabinetSlotIndex(), 5);
    EXPECT_EQ(pro.getSlotByEffectKeyName("gate"), 0);
    // Moves the entry at slot 4 to slot 0 and shifts those between by one, giving 3, 5, 1, 6, 2,
    // 9, 4, 8, 7. A plain exchange would put the gate at 4, not at 1 as checked below.
    pro.currentPreset()->swapProcessorSlots(4, 0);
    EXPECT_EQ(pro.amplifierSlotIndex(), 0);
    EXPECT_EQ(pro.getSlotByEffectKeyName("gate"), 1);
}

TEST_F(ModelTable, ChannelNamesPerModel) {
    // A model's channel names and its presets' names are separate texts and differ in places:
    // "Channel 7" and "7", "Distortion" and "Dist", "Clean1" and "Clean 1". One cannot stand in
    // for the other.
    EXPECT_EQ(world.model(0).channelNames().at(6), "Channel 7");
    EXPECT_EQ(world.model(0).getPreset(6)->channelName(), "7");
    EXPECT_EQ(world.model(3).channelNames(), (QStringList{"Clean", "Overdrive", "Distortion"}));
    EXPECT_EQ(world.model(3).getPreset(2)->channelName(), "Dist");
    EXPECT_EQ(world.model(4).channelNames().at(0), "Clean1");
    EXPECT_EQ(world.model(4).getPreset(0)->channelName(), "Clean 1");
    EXPECT_EQ(world.model(4).getPreset(7)->channelName(), "Lead 2");
    EXPECT_EQ(world.model(7).channelNames().at(0), "1");
    // A custom preset has no channel name but still remembers the channel number it was asked for.
    EXPECT_EQ(world.model(2).getCustomPreset(3)->channelName(), "");
    EXPECT_EQ(world.model(2).getCustomPreset(3)->channel(), 3);
}
