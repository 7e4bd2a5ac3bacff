/*
 * Checks how effect parameters become preset bytes and MIDI values and come back, and how a
 * processor places those bytes in a payload. A parameter keeps its value in user units and its
 * formatter converts it. The processor writes the type, the parameters and the enable bits at the
 * indices its model declares, and reads the parameters back from the same positions. A small
 * amplifier model covers a byte shared by type and enable, and the three noise gates cover both
 * payload layouts. The debug console is one shared instance, so tests that search its text clear
 * it first.
 */
#include <gtest/gtest.h>

#include "bluetooth/devices/effects/Amplifier.h"
#include "bluetooth/devices/effects/NoiseGate1Param.h"
#include "bluetooth/devices/effects/NoiseGate2Param.h"
#include "bluetooth/devices/effects/NoiseGatePro.h"
#include "utilities/DebugPrint.h"

namespace {

// A model declared the way the catalogs declare theirs.
class TestAmp : public Amplifier {
public:
    TestAmp() : Amplifier("Test Amp") {
        // Payload position 3, MIDI CC 14. The start value 49.5 lies halfway between two bytes, so
        // the write tests below see it as 50.
        addParameter("Gain", "gain", ValueFormatters::percentage(), 3, 14, 49.5, false, "Gain",
                     ControllerHandleId::ampGain);
        // The trailing true is what scaledByMasterVolume() reports. No handle is passed, so
        // handle() stays empty for this parameter.
        addParameter("Level", "level", ValueFormatters::decibelMPPro(), 4, 15, 0, true);
        addParameter("Mode", "mode", ValueFormatters::brightMode(), 5, 16, 127);
    }
    int nuxIndex() const override { return 7; }
    std::optional<int> nuxEffectTypeIndex() const override { return 2; }
    // Same position as the type index, so the enable bits must be combined with the type already
    // in that byte and not overwrite it.
    std::optional<int> nuxEnableIndex() const override { return 2; }
    int nuxEnableMask() const override { return 0x40; }
    // With the inverted sense the mask is set when the effect is off: type 7 gives 7 when on and 7
    // | 0x40 = 0x47 when off.
    bool nuxEnableInverted() const override { return true; }
    int midiCCEnableValue() const override { return 3; }
    int midiCCSelectionValue() const override { return 3; }
    int defaultCab() const override { return 4; }
};

// Continuous formatters map their range to bytes 0 to 100, while switch formatters pass the value
// through within 0 to 127. For example, 0 dB in the range -12 to 12 is halfway and gives 50. NaN
// needs a defined result because converting it to an integer is undefined in C++.
TEST(Parameter, PayloadBytesSpanTheFormatterRange) {
    struct Row {
        const char* name;
        const ValueFormatter* f;
        double value;
        int byte;
    } rows[] = {
        {"dB 0 is the middle", ValueFormatters::decibelMPPro(), 0.0, 50},
        {"dB top", ValueFormatters::decibelMPPro(), 12, 100},
        {"dB bottom", ValueFormatters::decibelMPPro(), -12, 0},
        {"percentage half away from zero", ValueFormatters::percentage(), 49.5, 50},
        {"low cut", ValueFormatters::lowFreqFormatter(), 160, 50},
        {"switch is raw", ValueFormatters::contourMode(), 64, 64},
        {"switch keeps 127", ValueFormatters::brightMode(), 127, 127},
        {"NaN writes the lowest byte", ValueFormatters::decibelMPPro(), std::nan(""), 0},
        {"above range clamps to 100", ValueFormatters::percentage(), 250, 100},
        {"below range clamps to 0", ValueFormatters::decibelEQ(), -40, 0},
        {"switch above 127 clamps", ValueFormatters::touchWahFormatter(), 500, 127},
    };
    for (const Row& r : rows) {
        Parameter p("P", "p", r.f, 0, 0, r.value);
        EXPECT_EQ(p.payloadByte(), r.byte) << r.name;
    }
}

// The inverse of the payload mapping: byte 25 is a quarter of the 24 dB span, so -12 + 6 = -6 dB.
// A switch byte is taken unscaled.
TEST(Parameter, ReadsPayloadBytesBackInUserUnits) {
    Parameter db("Level", "level", ValueFormatters::decibelMPPro(), 0, 0, 0);
    db.setFromPayloadByte(25);
    EXPECT_DOUBLE_EQ(db.value(), -6.0);
    Parameter sw("Mode", "mode", ValueFormatters::touchWahFormatter(), 0, 0, 0);
    sw.setFromPayloadByte(96);
    EXPECT_DOUBLE_EQ(sw.value(), 96);
    Parameter low("Low", "low", ValueFormatters::lowFreqFormatter(), 0, 0, 0);
    low.setFromPayloadByte(100);
    EXPECT_DOUBLE_EQ(low.value(), 300);
}

TEST(Parameter, MidiLabelAndHumanInput) {
    Parameter p("Gain", "gain", ValueFormatters::percentage(), 0, 0, 80);
    // A master volume of 50 percent scales 80 to 40 before the MIDI conversion. The stored value
    // stays 80, as the next check relies on.
    EXPECT_EQ(p.masterVolMidiValue(50), ValueFormatters::percentage()->valueToMidi7Bit(40));
    // 80 * 127 / 100 is 101.6, and the expected 101 shows that the fraction is dropped, unlike the
    // rounding of payload bytes.
    EXPECT_EQ(p.midiValue(), 101);
    p.setMidiValue(127);
    EXPECT_DOUBLE_EQ(p.value(), 100);
    EXPECT_EQ(p.label(), "100 %");

    Parameter hi("High", "high", ValueFormatters::highFreqFormatter(), 0, 0, 0);
    // The stored, converted value comes back, not the typed one.
    EXPECT_NEAR(hi.fromHumanInput(10000), 50, 1e-9);
    // The parameter stores the converted position 50, not the 10000 typed in. The comparisons use
    // a tolerance because the conversion is done in floating point.
    EXPECT_NEAR(hi.value(), 50, 1e-9);
    EXPECT_NEAR(hi.toHumanInput(), 10000, 1e-6);
}

// Both payloads start zeroed and come from the same object, so they differ only through the
// enabled argument.
TEST(Processor, WritesTypeParametersThenOrsTheEnableBits) {
    TestAmp amp;
    NuxData on(10, 0), off(10, 0);
    amp.getNuxPayload(on, true);
    amp.getNuxPayload(off, false);
    EXPECT_EQ(on[2], 7);          // enable bit means off: not set
    EXPECT_EQ(off[2], 7 | 0x40);  // type and enable share the byte
    EXPECT_EQ(on[3], 50);
    EXPECT_EQ(on[4], 50);
    EXPECT_EQ(on[5], 127);
}

TEST(Processor, WritingSkipsPositionsOutsideThePayload) {
    DebugConsole::instance().clear();
    TestAmp amp;
    // Four bytes hold positions 0 to 3 only. The type, its off bit and Gain fit, giving 0x47 and
    // 50, while positions 4 and 5 must be dropped without growing the vector.
    NuxData shortData(4, 0);
    amp.getNuxPayload(shortData, false);
    EXPECT_EQ(shortData, (NuxData{0, 0, 0x47, 50}));
    EXPECT_TRUE(DebugConsole::instance().text().contains("Error: 4 outside of preset data!"));
    NuxData empty;
    amp.getNuxPayload(empty, true);  // must not write past the end
    EXPECT_TRUE(empty.empty());
}

TEST(Processor, ReadingSkipsParametersOutsideTheDataWithADebugLine) {
    // Writing a short payload logs lines of the same form, so text left from an earlier test could
    // satisfy the check at the end.
    DebugConsole::instance().clear();
    TestAmp amp;
    // Five bytes end at position 4: Gain reads 100, Level reads 25 as -6 dB, and Mode at position
    // 5 finds no byte.
    amp.setupFromNuxPayload(NuxData{0, 0, 0, 100, 25});
    EXPECT_DOUBLE_EQ(amp.parameters()[0]->value(), 100);
    EXPECT_DOUBLE_EQ(amp.parameters()[1]->value(), -6);
    EXPECT_DOUBLE_EQ(amp.parameters()[2]->value(), 127);  // kept its value
    EXPECT_TRUE(DebugConsole::instance().text().contains("Error: 5 outside of preset data!"));
}

TEST(Processor, DefaultsOfTheBase) {
    TestAmp amp;
    EXPECT_EQ(amp.name(), "Test Amp");
    EXPECT_FALSE(amp.isSeparator());
    EXPECT_EQ(amp.category(), "");
    EXPECT_EQ(amp.editorUI(), EffectEditorUI::Sliders);
    // The base answers with the model's own nuxIndex(), here 7, and not with the argument 1.
    EXPECT_EQ(amp.getEquivalentEffect(1), 7);
    EXPECT_FALSE(amp.midiControlToggle().has_value());
    // Stops the test here if the handle is missing, since dereferencing an empty optional below is
    // undefined.
    ASSERT_TRUE(amp.parameters()[0]->handle().has_value());
    EXPECT_EQ(amp.parameters()[0]->handle()->label, "Gain");
    EXPECT_EQ(amp.parameters()[0]->handle()->id, ControllerHandleId::ampGain);
    EXPECT_TRUE(amp.parameters()[1]->scaledByMasterVolume());
    EXPECT_FALSE(amp.parameters()[1]->handle().has_value());
}

TEST(NoiseGates, MembersOfTheThreeModels) {
    NoiseGatePro pro;
    NoiseGate2Param two;
    NoiseGate1Param one;
    // The list holds plain pointers to the local gates, which keep ownership and outlive the loop.
    for (Processor* g : std::initializer_list<Processor*>{&pro, &two, &one}) {
        EXPECT_EQ(g->name(), "Noise Gate");
        EXPECT_EQ(g->midiControlToggle()->id, ControllerHandleId::gateToggle);
        EXPECT_EQ(g->midiControlOn()->id, ControllerHandleId::gateOn);
        EXPECT_EQ(g->midiControlOff()->id, ControllerHandleId::gateOff);
        EXPECT_TRUE(g->midiControlToggle()->label.isEmpty());
        EXPECT_FALSE(g->midiControlPrev().has_value());
        EXPECT_FALSE(g->midiControlNext().has_value());
    }
    EXPECT_EQ(pro.nuxIndex(), 1);
    EXPECT_EQ(pro.midiCCEnableValue(), 5);
    EXPECT_EQ(two.midiCCEnableValue(), 22);
    EXPECT_EQ(two.midiCCSelectionValue(), 0);
    // The sizes are asserted, not just expected, because the indexing below would otherwise read
    // past the end of a shorter list.
    ASSERT_EQ(pro.parameters().size(), 2u);
    ASSERT_EQ(two.parameters().size(), 2u);
    ASSERT_EQ(one.parameters().size(), 1u);
    const Parameter* sens = pro.parameters()[0];
    EXPECT_EQ(sens->key(), "sensitivity");
    EXPECT_EQ(sens->midiCC(), 43);
    EXPECT_EQ(sens->handle()->label, "Threshold");
    EXPECT_EQ(sens->handle()->id, ControllerHandleId::gateSense);
    const Parameter* sustain = two.parameters()[1];
    EXPECT_EQ(sustain->name(), "Sustain");
    // The handle has its own label, which may differ from the parameter's name: Sustain is shown
    // as Decay here.
    EXPECT_EQ(sustain->handle()->label, "Decay");
    EXPECT_EQ(sustain->handle()->id, ControllerHandleId::gateDecay);
    EXPECT_EQ(sustain->formatter(), ValueFormatters::percentage());
}

// The pro gate keeps its number 1 and an inverted bit in byte 5, so off is 1 | 64 = 65. The knob
// models use byte 0 as a plain switch, 127 or 0, and write their parameter bytes even when off.
TEST(NoiseGates, PayloadBytesInBothLayouts) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<Processor>()> make;
        bool enabled;
        NuxData expected;  // the first 6 bytes; the rest checked below
    } rows[] = {
        {"pro on: effect number, enable bit means off",
         [] { return std::make_unique<NoiseGatePro>(); },
         true,
         {0, 0, 0, 0, 0, 1}},
        {"pro off: 1 | 0x40",
         [] { return std::make_unique<NoiseGatePro>(); },
         false,
         {0, 0, 0, 0, 0, 65}},
        {"two-knob on",
         [] { return std::make_unique<NoiseGate2Param>(); },
         true,
         {127, 41, 47, 0, 0, 0}},
        {"two-knob off",
         [] { return std::make_unique<NoiseGate2Param>(); },
         false,
         {0, 41, 47, 0, 0, 0}},
        {"one-knob on",
         [] { return std::make_unique<NoiseGate1Param>(); },
         true,
         {127, 41, 0, 0, 0, 0}},
        {"one-knob off",
         [] { return std::make_unique<NoiseGate1Param>(); },
         false,
         {0, 41, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        NuxData data(113, 0);
        // Each row builds a fresh gate, which lives until the end of this statement, so no state
        // carries over between rows.
        r.make()->getNuxPayload(data, r.enabled);
        EXPECT_EQ(NuxData(data.begin(), data.begin() + 6), r.expected) << r.name;
    }
    NuxData pro(113, 0);
    NoiseGatePro().getNuxPayload(pro, true);
    // The pro gate's two parameters lie far beyond the six bytes compared above, so they are
    // checked separately.
    EXPECT_EQ(pro[49], 50);
    EXPECT_EQ(pro[50], 50);
}

// These numbers must survive changes to the enum: an entry inserted in the middle would shift the
// later ones and make an index saved earlier mean another handle.
TEST(ControllerHandleIds, StoredIndicesAreFixed) {
    EXPECT_EQ(static_cast<int>(ControllerHandleId::gateOff), 1);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::delayNext), 45);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::gateSense), 46);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::efxLevel), 52);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::ampGain), 58);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::cabLevel), 64);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::delayLevel), 67);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::reverbDecay), 71);
    EXPECT_EQ(static_cast<int>(ControllerHandleId::modIntensity), 76);
    EXPECT_EQ(controllerHandleIdFromIndex(76), ControllerHandleId::modIntensity);
    // 76 is the last valid index. One past it, or a negative one, gives an empty optional and not
    // an enum value without a name.
    EXPECT_FALSE(controllerHandleIdFromIndex(77).has_value());
    EXPECT_FALSE(controllerHandleIdFromIndex(-1).has_value());
}

}  // namespace
