/*
 * Feeds scripted scan hits to the handler and checks whether each one lands in the amplifier list,
 * the foot controller list or neither. A parameter table covers the sorting of a single hit, and
 * the plain fixture tests cover what happens to the lists, statuses and debug lines over several
 * deliveries or scans. Hits reach the lists without the clock moving, so the checks follow the
 * advertisement directly.
 */
#include "bluetooth/ble/BLETestSupport.h"

using namespace ble_test;
using S = MidiSetupStatus;

namespace {

enum class Sorted { amplifier, footController, ignored };

struct SortRow {
    const char* name;
    BLEScanResult hit;
    Sorted expected;
};
// Has to stay in the namespace of SortRow, where GoogleTest looks it up, so that a failure shows
// the row's name instead of raw bytes.
void PrintTo(const SortRow& row, std::ostream* os) {
    *os << row.name;
}

class ScanSorting : public BleFixture, public ::testing::WithParamInterface<SortRow> {};

TEST_P(ScanSorting, HitIsSortedByNameFragmentThenMidiServiceThenFootControllerName) {
    startWithAdapterOn();
    ctl->advertise(GetParam().hit);
    const bool amp = handler().nuxDevices().size() == 1;
    const bool foot = handler().controllerDevices().size() == 1;
    EXPECT_EQ(amp, GetParam().expected == Sorted::amplifier);
    EXPECT_EQ(foot, GetParam().expected == Sorted::footController);
    // The sum catches what the two flags miss: a hit put in both lists gives 2 instead of 1, and
    // one listed twice gives 2 instead of 0.
    EXPECT_EQ(handler().nuxDevices().size() + handler().controllerDevices().size(),
              (amp || foot) ? 1u : 0u);
    // Every hit is printed, sorted or not.
    EXPECT_EQ(linesContaining(QStringLiteral("[TonewellBLE] scan hit name=\"") +
                              GetParam().hit.device.name + "\""),
              1);
}

const QString kMidi = ble_midi::kServiceUuid;

// The rows fix the order of the rules. The MIDI service alone makes "Pedal" a foot controller, yet
// "RADOZI 8VE ZEVU" with the same service stays an amplifier, because the name fragment is tried
// first. An amplifier fragment may sit anywhere in the name, whereas "FootCtrl 2" is ignored. Row
// names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ble, ScanSorting,
    ::testing::Values(
        SortRow{"AmpFragmentInsideTheName", hit(kAmpId, "My NUX MIGHTY40BT 2"), Sorted::amplifier},
        SortRow{"AmpThatAlsoAdvertisesMidi", hit(kAmpId, "RADOZI 8VE ZEVU", {kMidi}),
                Sorted::amplifier},
        SortRow{"FragmentsAreCaseSensitive", hit(kAmpId, "voviva dovir"), Sorted::ignored},
        SortRow{"MidiServiceInUpperCase", hit(kFootId, "Pedal", {kMidi.toUpper()}),
                Sorted::footController},
        SortRow{"FootCtrlLocalName", hit(kFootId, "", {}, "FootCtrlPlus"), Sorted::footController},
        SortRow{"FootCtrlDeviceNameWithoutService", hit(kFootId, "FootCtrl"),
                Sorted::footController},
        SortRow{"FootCtrlInOtherLetterCase", hit(kFootId, "footctrl"), Sorted::ignored},
        SortRow{"FootCtrlOnlyAsPartOfTheName", hit(kFootId, "FootCtrl 2"), Sorted::ignored},
        SortRow{"UnrelatedDevice",
                hit(kFootId, "Headphones", {"0000180f-0000-1000-8000-00805f9b34fb"}),
                Sorted::ignored}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BleFixture, EveryDeliveryReplacesBothListsInHitOrderAndReportsFound) {
    ctl->advertise(hit(kAmpId, "VOVIVA DOVIR"));
    ctl->advertise(hit(kFootId, "FootCtrl"));
    // Both hits were advertised before any scan ran, so this also shows that a starting scan
    // delivers devices already in range.
    startWithAdapterOn();
    EXPECT_EQ(names(handler().nuxDevices()), QStringList{"VOVIVA DOVIR"});
    EXPECT_EQ(names(handler().controllerDevices()), QStringList{"FootCtrl"});

    statuses.clear();
    ctl->advertise(hit(kAmp2Id, "NUX MIGHTY LITE"));
    // The earlier amplifier must still be there and come first: a delivery carries all hits so
    // far, not just the new one.
    EXPECT_EQ(names(handler().nuxDevices()), (QStringList{"VOVIVA DOVIR", "NUX MIGHTY LITE"}));
    EXPECT_EQ(statuses, std::vector<S>{S::deviceFound});
    EXPECT_EQ(handler().nuxDevices()[1].id(), kAmp2Id);
}

TEST_F(BleFixture, ANewScanStartsWithEmptyListsAndStillReportsFound) {
    startWithAdapterOn();
    ctl->advertise(hit(kAmpId, "VOVIVA DOVIR"));
    // Lets the first scan run out its 8 s, so that the scan below is a new one.
    clock.advance(8000);
    // Without this the new scan would see the amplifier again and the empty lists could not be
    // checked.
    ctl->clearAdvertisements();
    statuses.clear();
    handler().startScanning();
    EXPECT_TRUE(handler().nuxDevices().isEmpty());
    EXPECT_TRUE(handler().controllerDevices().isEmpty());
    // Found is reported even though this scan has no hits.
    EXPECT_EQ(statuses, (std::vector<S>{S::deviceSearching, S::deviceFound}));
    EXPECT_TRUE(handler().manualScan());
}

TEST_F(BleFixture, ARepeatedReportOfADeviceIsDeliveredOnlyWhenWhatItIsChanged) {
    startWithAdapterOn();
    ctl->advertise(hit(kAmpId, ""));
    EXPECT_TRUE(handler().nuxDevices().isEmpty());
    statuses.clear();
    // Only the strength differs, -40 against the default -60, so no status may follow.
    ctl->advertise(hit(kAmpId, "", {}, {}, -40));  // signal strength only
    EXPECT_TRUE(statuses.empty());
    ctl->advertise(hit(kAmpId, "VOVIVA DOVIR"));  // the name came later
    EXPECT_EQ(names(handler().nuxDevices()), QStringList{"VOVIVA DOVIR"});
    EXPECT_EQ(statuses, std::vector<S>{S::deviceFound});
}

TEST_F(BleFixture, TheInstalledFragmentProviderDecidesWhatIsAnAmplifier) {
    // The provider replaces the default fragments instead of adding to them: "VOVIVA DOVIR", an
    // amplifier by default, is no longer listed.
    handler().setAmpDeviceIdProvider([] { return QStringList{"TESTAMP"}; });
    startWithAdapterOn();
    ctl->advertise(hit(kAmpId, "VOVIVA DOVIR"));
    ctl->advertise(hit(kAmp2Id, "MY TESTAMP"));
    EXPECT_EQ(names(handler().nuxDevices()), QStringList{"MY TESTAMP"});
}

TEST_F(BleFixture, DefaultFragmentsCoverEveryModelName) {
    const QStringList& f = BLEController::defaultAmpNameFragments();
    for (const char* name :
         {"NUX VOROVE DADU", "NUX RODUZE VUZ", "NUX NGA-10W", "DURURO ZAZA DEZ", "VOVIVA DOVIR",
          "NUX NGA-30W", "NUX MIGHTY8BT", "NUX MIGHTY20BT", "NUX MIGHTY40BT", "NUX MIGHTY LITE",
          "AirBorne GO", "GUO AN", "NUX NGA-3BT", "VOVERI DEDU ZU MKII", "NUX NGA-8BT",
          "RADOZI 8VE ZEVU"})
        EXPECT_TRUE(f.contains(QString::fromLatin1(name))) << name;
    // Sixteen names are checked above, so an equal size rules out extra or repeated fragments. A
    // new model needs both its name and this number changed.
    EXPECT_EQ(f.size(), 16);
}

TEST_F(BleFixture, HitsArePrintedWithNameRssiAndServices) {
    startWithAdapterOn();
    ctl->advertise(hit(kFootId, "FootCtrl", {ble_midi::kServiceUuid}, {}, -71));
    // Compared as a whole line, so any added text or changed spacing fails here.
    EXPECT_TRUE(printed(QStringLiteral("FootCtrl found! rssi: -71")));
    EXPECT_TRUE(printed(
        QStringLiteral("[TonewellBLE] scan hit name=\"FootCtrl\" id=fc:00:00:00:00:01 rssi=-71 "
                       "services=[03b80e5a-ede8-4b33-a751-6ce34ec4c700]")));
}

}  // namespace
