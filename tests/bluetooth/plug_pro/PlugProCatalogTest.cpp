/*
 * Checks the effect models PlugProCatalog hands out against the numbers used in the device's
 * payloads and control messages. The tables fix the order of the models, because device numbers
 * follow from it, and then the byte, CC and handle of slots and parameters. Payloads are tested in
 * both directions: written() lets a model fill a zeroed buffer, and setupFromNuxPayload turns a
 * prepared buffer into parameter values. Groups are fetched by effect identifier, 0 to 9, and
 * other numbers give an empty list.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <set>

#include "bluetooth/devices/effects/Amplifier.h"
#include "bluetooth/devices/effects/Cabinet.h"
#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"
#include "bluetooth/devices/effects/plug_pro/EQ.h"
#include "bluetooth/devices/effects/plug_pro/PlugProCatalog.h"
#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

using namespace plug_pro;
using H = ControllerHandleId;

namespace {

QStringList names(const ProcessorList& list) {
    QStringList out;
    for (const auto& p : list) out << p->name();
    return out;
}

// Returns null when the model lacks the key, which the Deluxe Rvb check uses. Several callers
// dereference the result at once, so their keys must exist.
const Parameter* param(const Processor& p, const char* key) {
    for (const Parameter* q : p.parameters())
        if (q->key() == key) return q;
    return nullptr;
}

// The buffer starts at zero and is filled in place, so a 0 read afterwards means either a written
// 0 or a byte the model did not touch.
NuxData written(const Processor& p, bool enabled = true) {
    NuxData data(113, 0);
    p.getNuxPayload(data, enabled);
    return data;
}

}  // namespace

TEST(PlugProCatalog, GroupsListTheirModelsInChoiceOrder) {
    // The order matters as much as the names. Outside the EQ group a model's device number is its
    // position plus one, so inserting or moving an entry renumbers the ones after it.
    struct Case {
        int fxid;
        QStringList names;
    } cases[] = {
        {0, {"Wah"}},
        {1, {"Rose Comp", "K Comp", "Studio Comp"}},
        {2,
         {"Distortion+", "RC Boost", "AC Boost", "Dist One", "T Screamer", "Blues Drive",
          "Morning Drive", "Eat Dist", "Red Dirt", "Crunch", "Muff Fuzz", "Katana", "ST Singer",
          "Touch Wah"}},
        {3, {"Jazz Clean",  "Deluxe Rvb", "Bass Mate",   "Tweedy",     "Twin Reverb", "Hiwire",
             "Cali Crunch", "Class A15",  "Class A30",   "Plexi 100",  "Plexi 45",    "Brit 800",
             "1987x50",     "Slo 100",    "Fireman HBE", "Dual Rect",  "DIE VH4",     "Vibro King",
             "Budda",       "Mr. Z38",    "Super Rvb",   "Brit Blues", "Match D30",   "Brit 2000",
             "Uber HiGain", "AGL",        "MLD",         "Optima Air", "Stageman"}},
        {4, {"6-Band", "10-Band"}},
        {5, {"Noise Gate"}},
        {6,
         {"CE-1", "CE-2", "ST Chorus", "Vibrato", "Detune", "Flanger", "Phase 90", "Phase 100",
          "S.C.F.", "U-Vibe", "Tremolo", "Rotary", "SCH-1", "Mono Octave"}},
        {7, {"Analog", "Digital Delay", "Modulation", "Tape Echo", "Pan Delay", "Phi Delay"}},
        {8, {"Room", "Hall", "Plate", "Spring", "Shimmer", "Damp"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(PlugProCatalog::group(c.fxid)), c.names) << c.fxid;

    QStringList cabs = names(PlugProCatalog::cabinets());
    // A shorter list would send the index loop below past its end, so a wrong size ends the test.
    // The 54 are 34 named cabinets followed by 20 user places that share the name "...".
    ASSERT_EQ(cabs.size(), 54);
    EXPECT_EQ(cabs.mid(0, 34),
              (QStringList{"JZ120",     "DR112",       "TR212",        "HIWIRE412",    "CALI 112",
                           "A112",      "GB412",       "M1960AX",      "M1960AV",      "M1960TV",
                           "SLO412",    "FIREMAN 412", "RECT 412",     "DIE412",       "MATCH212",
                           "UBER412",   "BS410",       "A212",         "M1960AHW",     "M1936",
                           "BUDDA112",  "Z212",        "SUPERVERB410", "VIBROKING310", "AGL_DB810",
                           "AMP_SV212", "AMP_SV410",   "AMP_SV810",    "BASSGUY410",   "EDEN410",
                           "MKB410",    "G-HBIRD",     "G-J15",        "M-D45"}));
    for (int i = 34; i < 54; ++i) EXPECT_EQ(cabs[i], "...") << i;
    EXPECT_TRUE(PlugProCatalog::group(10).empty());
    EXPECT_TRUE(PlugProCatalog::group(-1).empty());
}

TEST(PlugProCatalog, DeviceNumbersFollowTheListPosition) {
    // Identifier 4 is left out because its numbers have a gap. In the other groups counting starts
    // at 1, so the last cabinet, at position 53, has number 54.
    for (int fxid : {0, 1, 2, 3, 5, 6, 7, 8, 9}) {
        ProcessorList g = PlugProCatalog::group(fxid);
        for (size_t i = 0; i < g.size(); ++i)
            EXPECT_EQ(g[i]->nuxIndex(), int(i) + 1) << "fxid " << fxid << " #" << i;
    }
    // The EQ slot skips 2; the device EQs are number 0.
    ProcessorList eq = PlugProCatalog::equalizers();
    EXPECT_EQ(eq[0]->nuxIndex(), 1);
    EXPECT_EQ(eq[1]->nuxIndex(), 3);
    EXPECT_EQ(EQTenBandBT().nuxIndex(), 0);
    EXPECT_EQ(EQTenBandSpeaker().name(), "Speaker EQ");
}

TEST(PlugProCatalog, SlotFactsShareOneByteAndOneCCPerIdentifier) {
    // Only the first handle is listed, since the others are found by adding 1 to 4 to its enum
    // value. The handles of a slot must therefore stay consecutive in ControllerHandleId, in this
    // order.
    struct Case {
        int fxid;
        H off;  // the five handles follow: on, toggle, prev, next
    } cases[] = {{1, H::compOff},  {2, H::efxOff},    {3, H::ampOff},
                 {4, H::eqOff},    {5, H::gateOff},   {6, H::modOff},
                 {7, H::delayOff}, {8, H::reverbOff}, {9, H::cabOff}};
    for (const Case& c : cases) {
        for (const auto& p : PlugProCatalog::group(c.fxid)) {
            SCOPED_TRACE(p->name().toStdString());
            EXPECT_EQ(p->nuxEffectTypeIndex(), c.fxid);
            EXPECT_EQ(p->nuxEnableIndex(), c.fxid);
            // The slot's byte holds the model number and, in bit 0x40, the switch. Inverted means
            // that the bit is set when the slot is off: delay 6 is written as 6 when on and as 6 +
            // 64 = 70 when off. Model numbers must stay below 64 to leave that bit free; the
            // cabinets reach 54.
            EXPECT_EQ(p->nuxEnableMask(), 0x40);
            EXPECT_TRUE(p->nuxEnableInverted());
            EXPECT_EQ(p->midiCCEnableValue(), c.fxid);
            EXPECT_EQ(p->midiCCSelectionValue(), c.fxid);
            const int off = int(c.off);
            EXPECT_EQ(p->midiControlOff()->id, H(off));
            EXPECT_EQ(p->midiControlOn()->id, H(off + 1));
            EXPECT_EQ(p->midiControlToggle()->id, H(off + 2));
            EXPECT_TRUE(p->midiControlToggle()->label.isEmpty());
            if (c.fxid == 5) {  // the single gate has nothing to step through
                EXPECT_FALSE(p->midiControlPrev());
                EXPECT_FALSE(p->midiControlNext());
            } else {
                EXPECT_EQ(p->midiControlPrev()->id, H(off + 3));
                EXPECT_EQ(p->midiControlNext()->id, H(off + 4));
            }
            EXPECT_EQ(p->editorUI() == EffectEditorUI::EQ, c.fxid == 4);
        }
    }
    // The wah is checked apart from the table because it has no toggle handle.
    ProcessorList wah = PlugProCatalog::wah();
    EXPECT_EQ(wah[0]->midiCCSelectionValue(), 0);
    EXPECT_FALSE(wah[0]->midiControlToggle());
    // The list is a temporary, so the pointer is tested within the statement and not kept.
    EXPECT_TRUE(dynamic_cast<Amplifier*>(PlugProCatalog::amplifiers()[0].get()));
    EXPECT_TRUE(dynamic_cast<Cabinet*>(PlugProCatalog::cabinets()[53].get()));
}

// In every slot but the amplifier, cabinet and EQ the payload byte is the CC plus a
// fixed offset; a parameter that broke the rule would write into another's byte.
TEST(PlugProCatalog, ParameterBytesFollowEachSlotsCCOffset) {
    // Payload byte minus CC, by slot. Katana's boost lies in byte 20 of group 2, so its CC has to
    // be 20 - 3 = 17.
    struct Case {
        int fxid;
        int offset;
    } cases[] = {{1, 2}, {2, 3}, {6, 7}, {7, 8}, {8, 9}};
    for (const Case& c : cases) {
        for (const auto& p : PlugProCatalog::group(c.fxid)) {
            // Starts empty for each model. Models of one slot do reuse bytes, as Katana and Touch
            // Wah both use byte 20, but two parameters of the same model must not. insert()
            // reports false in its second member when the byte is already taken.
            std::set<int> bytes;
            for (const Parameter* q : p->parameters()) {
                EXPECT_EQ(q->payloadIndex(), q->midiCC() + c.offset)
                    << p->name().toStdString() << " " << q->key().toStdString();
                EXPECT_TRUE(bytes.insert(q->payloadIndex()).second)
                    << "shared byte in " << p->name().toStdString();
                EXPECT_FALSE(q->scaledByMasterVolume());
            }
        }
    }
}

TEST(PlugProCatalog, DividersOpenTheirGroups) {
    // Gives each divider as position and category. The mark sits on the first model of a section,
    // not on an extra entry, so it shifts no positions: 34 is the first user cabinet itself, with
    // device number 35.
    auto dividers = [](const ProcessorList& list) {
        QStringList out;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->isSeparator()) out << QString("%1:%2").arg(i).arg(list[i]->category());
        return out;
    };
    // Guitar appears twice because Bass Mate, at position 2, forms a section of its own between
    // guitar amplifiers.
    EXPECT_EQ(dividers(PlugProCatalog::amplifiers()),
              (QStringList{"0:Guitar", "2:Bass", "3:Guitar", "25:Bass", "27:Acoustic"}));
    EXPECT_EQ(dividers(PlugProCatalog::cabinets()),
              (QStringList{"0:Electric IR", "24:Bass IR", "31:Acoustic IR", "34:User IRs"}));
    for (int fxid : {1, 2, 4, 6, 7, 8})
        EXPECT_TRUE(dividers(PlugProCatalog::group(fxid)).isEmpty());
}

TEST(PlugProCatalog, AmplifiersNameTheirMatchingCabinet) {
    // These are cabinet device numbers, which start at 1, not list positions. Bass Mate gives 17,
    // which is BS410 at position 16, and Stageman gives 34, which is M-D45 at position 33.
    // Reordering the cabinets would break these links.
    const int expected[29] = {1,  2,  17, 2,  3,  4,  5, 6,  18, 7,  7,  9,  10, 11, 12,
                              13, 14, 24, 21, 22, 23, 7, 15, 9,  16, 25, 31, 33, 34};
    // The reference cast below throws if an entry is not an Amplifier, so a wrong type fails the
    // test instead of being passed over.
    ProcessorList amps = PlugProCatalog::amplifiers();
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(dynamic_cast<Amplifier&>(*amps[i]).defaultCab(), expected[i])
            << amps[i]->name().toStdString();
}

TEST(PlugProCatalog, AmplifierKnobsKeepTheirBytesAndCCs) {
    // What a parameter must use, looked up by its key. The last five keys are alternatives for one
    // knob: they share byte 32, CC 28 and the ampTone handle.
    struct Kind {
        const char* key;
        int payload;
        int cc;
        H handle;
    } kinds[] = {{"gain", 27, 23, H::ampGain},     {"master", 28, 24, H::ampVolume},
                 {"bass", 29, 25, H::ampBass},     {"mid", 30, 26, H::ampMiddle},
                 {"treble", 31, 27, H::ampTreble}, {"presence", 32, 28, H::ampTone},
                 {"cut", 32, 28, H::ampTone},      {"tone", 32, 28, H::ampTone},
                 {"mid_freq", 32, 28, H::ampTone}, {"bright", 32, 28, H::ampTone}};
    for (const auto& amp : PlugProCatalog::amplifiers()) {
        int sixth = 0;
        for (const Parameter* q : amp->parameters()) {
            // Stays null for a key without a row, and the assertion then stops the test before k
            // is dereferenced. A new amplifier key needs a row above.
            const Kind* k = nullptr;
            for (const Kind& kind : kinds)
                if (q->key() == kind.key) k = &kind;
            ASSERT_NE(k, nullptr) << q->key().toStdString();
            EXPECT_EQ(q->payloadIndex(), k->payload);
            EXPECT_EQ(q->midiCC(), k->cc);
            EXPECT_EQ(q->handle()->id, k->handle);
            EXPECT_EQ(q->scaledByMasterVolume(), q->key() == "master");
            EXPECT_EQ(q->formatter()->isSwitch(), q->key() == "bright");
            // Adds 1 for a parameter in byte 32. Two of them in one amplifier would write over
            // each other, hence the limit of one.
            sixth += q->payloadIndex() == 32;
        }
        EXPECT_LE(sixth, 1) << amp->name().toStdString();
    }
    ProcessorList amps = PlugProCatalog::amplifiers();
    // List order is not byte order: AGL puts mid_freq, byte 32, ahead of mid, byte 30. An
    // amplifier may also have fewer knobs, as Tweedy with its three shows.
    QStringList agl;
    for (const Parameter* q : amps[25]->parameters()) agl << q->key();
    EXPECT_EQ(agl, (QStringList{"gain", "master", "bass", "mid_freq", "mid", "treble"}));
    QStringList tweedy;
    for (const Parameter* q : amps[3]->parameters()) tweedy << q->key();
    EXPECT_EQ(tweedy, (QStringList{"gain", "master", "tone"}));
}

TEST(PlugProCatalog, FreshModelsWriteTheirDefaults) {
    ProcessorList cabs = PlugProCatalog::cabinets();
    NuxData cab = written(*cabs[0]);
    // A scaled value is written as its share of the range in percent: 0 dB lies 12 of 24 steps up,
    // so 12 / 24 * 100 = 50.
    EXPECT_EQ(cab[78], 50) << "0 dB on -12..+12";
    EXPECT_EQ(cab[79], 0) << "low cut at the bottom";
    EXPECT_EQ(cab[80], 100);
    // Number 54 is 0x36, and the off bit adds 0x40, which makes 0x76.
    EXPECT_EQ(written(*cabs[53], false)[9], 0x76) << "user cabinet 54 switched off";

    ProcessorList eq = PlugProCatalog::equalizers();
    NuxData six = written(*eq[0]);
    // Six bytes at the middle of their range. Byte 42 stays 0, so the shorter EQ writes nothing
    // after them, while the 10-band fills eleven bytes, 36 to 46, beginning with its volume.
    for (int b = 36; b <= 41; ++b) EXPECT_EQ(six[b], 50) << b;
    EXPECT_EQ(six[42], 0);
    NuxData ten = written(*eq[1]);
    for (int b = 36; b <= 46; ++b) EXPECT_EQ(ten[b], 50) << b;

    ProcessorList efx = PlugProCatalog::efx();
    NuxData katana = written(*efx[11]);
    EXPECT_EQ(katana[20], 0);
    EXPECT_EQ(katana[21], 45);
    // The bytes are unsigned, so the sum can be 0 only when each of them is 0.
    EXPECT_EQ(katana[22] + katana[23] + katana[24], 0) << "Katana writes bytes 20 and 21 only";
    // Works because Touch Wah's default for byte 24 is 100; a default of 0 could not be told from
    // an unwritten byte.
    for (size_t i = 0; i < efx.size(); ++i)
        EXPECT_EQ(written(*efx[i])[24] != 0, i == 13) << "only Touch Wah writes byte 24";
    NuxData wah = written(*efx[13]);
    // Byte 2 is the EFX slot's own byte. Position 13 gives number 14, and 0x40 is absent because
    // the slot is on.
    EXPECT_EQ(wah[2], 14);
    EXPECT_EQ(wah[20], 1) << "Type VX, unscaled";
    EXPECT_EQ(wah[24], 100);

    ProcessorList mod = PlugProCatalog::modulation();
    EXPECT_EQ(written(*mod[13], false)[6], 14 | 0x40);
    EXPECT_EQ(written(*mod[8])[56], 1) << "S.C.F. starts on P.M.";
    ProcessorList dly = PlugProCatalog::delay();
    EXPECT_EQ(written(*dly[5], false)[7], 70) << "Phi Delay off";
}

TEST(PlugProCatalog, SwitchBytesReadUnscaledWherePercentagesScale) {
    NuxData data(113, 0);
    data[20] = 3;
    ProcessorList efx = PlugProCatalog::efx();
    // Each model reads the same buffer by its own rules: Touch Wah takes the 3 in byte 20 as a
    // switch value, Katana and Distortion+ take it as a percentage.
    for (auto& p : efx) p->setupFromNuxPayload(data);
    const Parameter* type = param(*efx[13], "type");
    // nearestIndex turns the stored value into a place among the labels, so the check is on the
    // label and not on the bare number.
    EXPECT_EQ(type->formatter()
                  ->asSwitch()
                  ->labelValues()[type->formatter()->asSwitch()->nearestIndex(type->value())],
              "Talk");
    EXPECT_DOUBLE_EQ(param(*efx[11], "boost")->value(), 3);
    EXPECT_DOUBLE_EQ(param(*efx[0], "output")->value(), 3);

    // Byte 32 is the knob that differs between amplifiers: a switch on Jazz Clean, absent on
    // Deluxe Rvb and a percentage on Bass Mate.
    data[32] = 1;
    ProcessorList amps = PlugProCatalog::amplifiers();
    amps[0]->setupFromNuxPayload(data);
    amps[1]->setupFromNuxPayload(data);
    EXPECT_DOUBLE_EQ(param(*amps[0], "bright")->value(), 1) << "Bright On";
    EXPECT_EQ(param(*amps[1], "presence"), nullptr) << "Deluxe Rvb has no sixth knob";
    amps[2]->setupFromNuxPayload(data);
    EXPECT_DOUBLE_EQ(param(*amps[2], "presence")->value(), 1) << "the percentage 1";

    // The 6-band and 10-band share bytes 36.. for different bands.
    data[36] = 25;
    ProcessorList eq = PlugProCatalog::equalizers();
    eq[1]->setupFromNuxPayload(data);
    // Byte 36 is the 10-band's volume, and 25 is a quarter of the way from -15 to +15: -15 + 0.25
    // * 30 = -7.5.
    EXPECT_DOUBLE_EQ(param(*eq[1], "eq_vol")->value(), -7.5);
}

TEST(PlugProCatalog, DeviceEqualizersReadBandsInReplyOrder) {
    EQTenBandBT bt;
    // The reply is read from its first byte, not from payloadIndex, so 50 goes to parameter 0 and
    // 0 to parameter 1. Parameter 2 has no byte and keeps 0.0; taken as a zero byte it would have
    // become -15.0 like the one before it.
    bt.setupFromNuxPayload({50, 0});  // a short reply keeps the missing bands
    EXPECT_DOUBLE_EQ(bt.parameters()[0]->value(), 0.0);
    EXPECT_DOUBLE_EQ(bt.parameters()[1]->value(), -15.0);
    EXPECT_DOUBLE_EQ(bt.parameters()[2]->value(), 0.0);
    EXPECT_EQ(bt.parameters()[0]->midiCC(), 92);
    // Eleven parameters, the volume and ten bands, run from CC 92 to 102. The speaker EQ's run
    // from 112 to 122, so the two ranges stay apart.
    EXPECT_EQ(bt.parameters()[10]->midiCC(), 102);
    EQTenBandSpeaker sp;
    EXPECT_EQ(sp.parameters()[0]->midiCC(), 112);
    EXPECT_EQ(sp.parameters()[10]->midiCC(), 122);
    EXPECT_EQ(sp.parameters()[10]->key(), "eq_b10");
    // 36 + 10 = 46: the last band still reports its place in a full preset payload, although a
    // reply holds it at position 10.
    EXPECT_EQ(sp.parameters()[10]->payloadIndex(), 46);
}

TEST(PlugProCatalog, UserCabinetsCanBeRenamed) {
    ProcessorList cabs = PlugProCatalog::cabinets();
    // Position 34 is where the user cabinets begin. The cast gives null for another type, and the
    // assertion then stops the test before the pointer is used.
    auto* user = dynamic_cast<UserCab*>(cabs[34].get());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->nuxIndex(), 35);
    user->setCabName("My IR");
    EXPECT_EQ(user->name(), "My IR");
    EXPECT_EQ(dynamic_cast<UserCab*>(cabs[33].get()), nullptr) << "M-D45 is a factory cabinet";
}

TEST(PlugProCatalog, HotkeyLabelsOfTheParameters) {
    // Parameters without a handle cannot be reached by a parameter hotkey.
    struct Case {
        int fxid;
        const char* model;
        const char* key;
        const char* label;  // nullptr: no handle
    } cases[] = {
        {6, "Flanger", "feedback", nullptr},
        {6, "S.C.F.", "mode", nullptr},
        {6, "U-Vibe", "volume", "Intensity/Mix"},
        {6, "U-Vibe", "intensity", "Depth/Width"},
        {8, "Hall", "liveliness", nullptr},
        {2, "Katana", "boost", nullptr},
        {2, "Touch Wah", "direction", nullptr},
        {2, "Muff Fuzz", "sustain", "Depth/Sustain"},
        {7, "Modulation", "mod", "Modulation"},
        {1, "Studio Comp", "release", "Sustain"},
        {3, "Jazz Clean", "master", "Master Level"},
        {9, "JZ120", "hicut", "High Cut"},
        {5, "Noise Gate", "sensitivity", "Threshold"},
    };
    for (const Case& c : cases) {
        // model and q point into this list, so it has to live until the checks are done.
        ProcessorList g = PlugProCatalog::group(c.fxid);
        const Processor* model = nullptr;
        // There is no break, so the last match wins and a row must use a name that occurs once in
        // its group. The user cabinets could not be told apart this way.
        for (const auto& p : g)
            if (p->name() == c.model) model = p.get();
        ASSERT_NE(model, nullptr) << c.model;
        const Parameter* q = param(*model, c.key);
        ASSERT_NE(q, nullptr) << c.model << " " << c.key;
        // The label belongs to the handle and cannot be derived from the key: U-Vibe's volume
        // carries "Intensity/Mix" and its intensity "Depth/Width". A row with a label needs a
        // handle, as it is dereferenced here.
        if (c.label)
            EXPECT_EQ(q->handle()->label, c.label) << c.model << " " << c.key;
        else
            EXPECT_FALSE(q->handle()) << c.model << " " << c.key;
    }
}
