/*
 * Checks how parameter values turn into 7-bit control change values, label texts and numbers typed
 * by the user, and back again. Each formatter is a shared object that stands for one kind of
 * value: percentage, decibel, frequency, tempo or switch. Table-driven tests run through the
 * kinds, including values that are out of range or not a number. The tempo formatters also depend
 * on a stored time unit, so most of their tests use a fixture that resets the preferences. The
 * text rounding behind the labels is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"
#include "platform/SharedPrefs.h"
#include "support/TempDataDir.h"

namespace {

// NaN fails every ordered comparison, so a clamp built from < and > alone would let it through.
// The tables expect it to act as the minimum instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The value is in the unit the formatter stores, such as percent, decibels or hertz, and midi is
// the expected control change value. The formatter pointers are borrowed from the shared
// instances.
struct MidiRow {
    const char* name;
    const ValueFormatter* formatter;
    double value;
    int midi;
};

TEST(ValueFormatters, ValueToMidi7BitRoundsAsEachKindSaysAndClamps) {
    // The plain percentage scales by 127 / 100 and rounds down: 50 gives 63.5 and becomes 63, and
    // 24.4 gives 30.988 and becomes 30. But 31 / 127 * 100 must return to 31 even if
    // floating-point error puts the product a hair below it, so the rounding needs a small
    // tolerance. The MPPro kinds use steps of 0 to 100 and round to the nearest: 0 dB in -12..12
    // is halfway and gives 50.
    const MidiRow rows[] = {
        {"percentage 100", ValueFormatters::percentage(), 100, 127},
        {"percentage 50 rounds down", ValueFormatters::percentage(), 50, 63},
        {"percentage read back from 31 keeps its step", ValueFormatters::percentage(),
         24.409448818897637, 31},
        {"percentage read back from 62", ValueFormatters::percentage(), 62 / 127.0 * 100, 62},
        {"percentage just under a step rounds down", ValueFormatters::percentage(), 24.4, 30},
        {"MPPro percentage rounds half away", ValueFormatters::percentageMPPro(), 49.5, 50},
        {"MP2 dB bottom", ValueFormatters::decibelMP2(), -6, 0},
        {"MP2 dB top", ValueFormatters::decibelMP2(), 6, 127},
        {"MPPro dB read back from 5", ValueFormatters::decibelMPPro(), 5 / 100.0 * 24 - 12, 5},
        {"MPPro dB 0", ValueFormatters::decibelMPPro(), 0, 50},
        {"EQ dB 0", ValueFormatters::decibelEQ(), 0, 50},
        {"EQ dB top", ValueFormatters::decibelEQ(), 15, 100},
        {"low cut top", ValueFormatters::lowFreqFormatter(), 300, 100},
        {"low cut bottom", ValueFormatters::lowFreqFormatter(), 20, 0},
        {"high cut", ValueFormatters::highFreqFormatter(), 37.5, 38},
        {"tempo", ValueFormatters::tempo(), 50, 63},
        {"tempo pro rounds", ValueFormatters::tempoPro(), 37.5, 38},
        {"switch rounds", ValueFormatters::contourMode(), 64.4, 64},
        {"switch keeps 127", ValueFormatters::brightMode(), 127, 127},
        // Damaged values (hand-edited files, NaN from arithmetic) stay in range.
        {"percentage NaN gives the minimum", ValueFormatters::percentage(), kNaN, 0},
        {"percentage above range", ValueFormatters::percentage(), 1000, 127},
        {"percentage below range", ValueFormatters::percentage(), -50, 0},
        {"percentage +inf", ValueFormatters::percentage(), kInf, 127},
        {"MPPro above range", ValueFormatters::percentageMPPro(), 300, 100},
        {"MPPro -inf", ValueFormatters::percentageMPPro(), -kInf, 0},
        {"dB NaN", ValueFormatters::decibelMPPro(), kNaN, 0},
        {"tempo pro NaN", ValueFormatters::tempoPro(), kNaN, 0},
        {"switch above 127", ValueFormatters::touchWahFormatter(), 1e12, 127},
        {"switch NaN", ValueFormatters::touchWahFormatter(), kNaN, 0},
    };
    for (const MidiRow& r : rows) {
        EXPECT_EQ(r.formatter->valueToMidi7Bit(r.value), r.midi) << r.name;
    }
}

// A value that came from the amplifier goes back as the same control change value,
// whatever the kind (undo, compare, a reload or a saved preset sends it again).
TEST(ValueFormatters, EveryRawValueGoesBackUnchanged) {
    // A new formatter belongs in this list too, since the round trip is checked only for the kinds
    // named here.
    const ValueFormatter* all[] = {
        ValueFormatters::percentage(),
        ValueFormatters::percentageMPPro(),
        ValueFormatters::decibelMP2(),
        ValueFormatters::decibelMPPro(),
        ValueFormatters::decibelEQ(),
        ValueFormatters::lowFreqFormatter(),
        ValueFormatters::highFreqFormatter(),
        ValueFormatters::tempo(),
        ValueFormatters::tempoPro(),
        ValueFormatters::tempoProTapeEcho(),
        ValueFormatters::tempoProAnalog(),
        ValueFormatters::tempoProMod(),
        ValueFormatters::brightMode(),
        ValueFormatters::brightModePro(),
        ValueFormatters::boostMode(),
        ValueFormatters::boostModePro(),
        ValueFormatters::vibeMode(),
        ValueFormatters::vibeModePro(),
        ValueFormatters::contourMode(),
        ValueFormatters::scfMode(),
        ValueFormatters::touchWahFormatter(),
        ValueFormatters::touchWahFormatterLiteMk2(),
        ValueFormatters::touchWahDirectionFormatterPro(),
    };
    for (size_t i = 0; i < std::size(all); ++i) {
        // The range of a switch cannot give its top value: boostModePro reports a max() of 100,
        // yet its raw byte may be anything up to 127.
        const ValueFormatter* f = all[i];
        // A switch's raw value is its byte; the others reach their top at max().
        const int top = f->isSwitch() ? 127 : f->valueToMidi7Bit(f->max());
        // With a top of 0 the loop below would try only m = 0, and a broken range would pass
        // almost unchecked.
        ASSERT_GT(top, 0) << "formatter " << i;
        // For a switch this includes bytes that match no setting. Contour 100 must go back as 100
        // and not snap to the nearby 127.
        for (int m = 0; m <= top; ++m)
            EXPECT_EQ(f->valueToMidi7Bit(f->midi7BitToValue(m)), m) << "formatter " << i;
    }
}

TEST(ValueFormatters, Midi7BitToValue) {
    // 31 / 127 * 100, unrounded. Rounding it to 24 here would send 30 back to the amplifier
    // instead of 31.
    EXPECT_DOUBLE_EQ(ValueFormatters::percentage()->midi7BitToValue(31), 24.409448818897637);
    EXPECT_DOUBLE_EQ(ValueFormatters::percentageMPPro()->midi7BitToValue(42), 42);
    // With 127 steps over -6..6 no step falls on 0 dB: 63 gives 63 / 127 * 12 - 6 = -0.047 and 64
    // gives the same amount above zero. The 0..100 kinds do have an exact middle at 50.
    EXPECT_NEAR(ValueFormatters::decibelMP2()->midi7BitToValue(63), -0.047, 0.001);
    EXPECT_DOUBLE_EQ(ValueFormatters::decibelMPPro()->midi7BitToValue(25), -6);
    EXPECT_DOUBLE_EQ(ValueFormatters::decibelEQ()->midi7BitToValue(100), 15);
    // 20 + 50 / 100 * (300 - 20) = 160 Hz.
    EXPECT_DOUBLE_EQ(ValueFormatters::lowFreqFormatter()->midi7BitToValue(50), 160);
    EXPECT_DOUBLE_EQ(ValueFormatters::tempo()->midi7BitToValue(127), 100);
    EXPECT_DOUBLE_EQ(ValueFormatters::tempoProMod()->midi7BitToValue(30), 30);
    EXPECT_DOUBLE_EQ(ValueFormatters::scfMode()->midi7BitToValue(2), 2);
}

struct LabelRow {
    const char* name;
    const ValueFormatter* formatter;
    double value;
    const char* label;
};

TEST(ValueFormatters, ContinuousLabels) {
    // The high cut stores a position from 0 to 100, and its labels fit 5000 * 4^(position / 100)
    // Hz: 25 gives 7071 and 50 gives 10000. In the decibel rows, 0.25 is exact in binary and so a
    // true tie, which goes away from zero to 0.3. A small negative value such as -0.047 keeps its
    // sign and shows as -0.0.
    const LabelRow rows[] = {
        {"percentage 50", ValueFormatters::percentage(), 50, "50 %"},
        {"percentage rounds half away", ValueFormatters::percentage(), 49.5, "50 %"},
        {"MPPro percentage", ValueFormatters::percentageMPPro(), 12.4, "12 %"},
        {"dB -6", ValueFormatters::decibelMPPro(), -6, "-6.0 db"},
        {"dB keeps the sign of a negative zero", ValueFormatters::decibelMP2(), 63 / 127.0 * 12 - 6,
         "-0.0 db"},
        {"dB exact tie rounds away", ValueFormatters::decibelEQ(), 0.25, "0.3 db"},
        {"dB negative exact tie rounds away", ValueFormatters::decibelEQ(), -0.25, "-0.3 db"},
        {"EQ dB", ValueFormatters::decibelEQ(), 15, "15.0 db"},
        {"low cut", ValueFormatters::lowFreqFormatter(), 160, "160 Hz"},
        {"high cut 0 is a hair below 5000", ValueFormatters::highFreqFormatter(), 0, "5000 Hz"},
        {"high cut 25", ValueFormatters::highFreqFormatter(), 25, "7071 Hz"},
        {"high cut 50", ValueFormatters::highFreqFormatter(), 50, "10000 Hz"},
        {"high cut 100", ValueFormatters::highFreqFormatter(), 100, "20000 Hz"},
        {"NaN labels as the minimum", ValueFormatters::decibelMPPro(), kNaN, "-12.0 db"},
        {"NaN percentage", ValueFormatters::percentage(), kNaN, "0 %"},
    };
    for (const LabelRow& r : rows) {
        EXPECT_EQ(r.formatter->toLabel(r.value), QString::fromUtf8(r.label)) << r.name;
    }
}

TEST(ValueFormatters, HumanInputIsIdentityExceptHighCutAndTempo) {
    EXPECT_DOUBLE_EQ(ValueFormatters::decibelMPPro()->toHumanInput(-3.5), -3.5);
    EXPECT_DOUBLE_EQ(ValueFormatters::lowFreqFormatter()->fromHumanInput(123), 123);
    const HighFrequencyFormatter* hi = ValueFormatters::highFreqFormatter();
    // For the high cut the user reads and types hertz while the parameter stores the position, so
    // both directions go through the curve.
    EXPECT_NEAR(hi->toHumanInput(50), 10000, 1e-6);
    EXPECT_NEAR(hi->fromHumanInput(10000), 50, 1e-9);
    // 1000 Hz lies below the 5000 Hz at position 0 and comes out near -116. Whoever stores the
    // result has to limit it.
    EXPECT_LT(hi->fromHumanInput(1000), 0);  // not limited to 0..100
    // Zero and negative frequencies have no usable logarithm, so they are caught first and give
    // position 0.
    EXPECT_EQ(hi->fromHumanInput(0), 0);     // no logarithm: no NaN stored
    EXPECT_EQ(hi->fromHumanInput(-5), 0);
}

TEST(ValueFormatters, KindTestsAndInputTypes) {
    // The kinds tested here are a switch, a tempo or neither. A tempo is still entered with a
    // slider, so inputType() cannot tell it from a percentage and isTempo() is needed for that.
    EXPECT_TRUE(ValueFormatters::vibeMode()->isSwitch());
    EXPECT_FALSE(ValueFormatters::vibeMode()->isTempo());
    EXPECT_EQ(ValueFormatters::vibeMode()->inputType(), InputType::SwitchInput);
    EXPECT_TRUE(ValueFormatters::tempoProAnalog()->isTempo());
    EXPECT_FALSE(ValueFormatters::tempoProAnalog()->isSwitch());
    EXPECT_EQ(ValueFormatters::tempoProAnalog()->inputType(), InputType::SliderInput);
    EXPECT_FALSE(ValueFormatters::percentage()->isSwitch());
    EXPECT_FALSE(ValueFormatters::percentage()->isTempo());
    // One shared instance per kind.
    EXPECT_EQ(ValueFormatters::tempoPro(), ValueFormatters::tempoPro());
}

TEST(ValueFormatters, RangesOfEveryKind) {
    // The limits are in stored units, not in what the label shows. The high cut runs from 0 to 100
    // although its label reads 5000 to 20000 Hz, while the low cut stores hertz directly.
    struct Row {
        const ValueFormatter* f;
        int min, max;
    } rows[] = {
        {ValueFormatters::percentage(), 0, 100},
        {ValueFormatters::decibelMP2(), -6, 6},
        {ValueFormatters::decibelMPPro(), -12, 12},
        {ValueFormatters::decibelEQ(), -15, 15},
        {ValueFormatters::lowFreqFormatter(), 20, 300},
        {ValueFormatters::highFreqFormatter(), 0, 100},
        {ValueFormatters::tempoProMod(), 0, 100},
        {ValueFormatters::boostModePro(), 0, 100},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.f->min(), r.min);
        EXPECT_EQ(r.f->max(), r.max);
    }
}

TEST(SwitchFormatters, SettingsOfEveryKind) {
    // Labels and values are parallel lists: entry i of one belongs to entry i of the other. The
    // same setting can have different bytes in different kinds, as On is 127 in brightMode and 1
    // in brightModePro. The order can differ too: Chorus comes second in vibeMode but first in
    // vibeModePro, so an index must not be carried from one kind to another.
    struct Row {
        const SwitchFormatter* f;
        const char* title;
        QStringList labels;
        std::vector<int> values;
    } rows[] = {
        {ValueFormatters::brightMode(), "Bright:", {"Off", "On"}, {0, 127}},
        {ValueFormatters::brightModePro(), "Bright:", {"Off", "On"}, {0, 1}},
        {ValueFormatters::boostMode(), "Boost:", {"Off", "On"}, {0, 127}},
        {ValueFormatters::boostModePro(), "Boost:", {"Off", "On"}, {0, 1}},
        {ValueFormatters::vibeMode(), "Mode:", {"Vibe", "Chorus"}, {0, 127}},
        {ValueFormatters::vibeModePro(), "Mode:", {"Chorus", "Vibrato"}, {0, 1}},
        {ValueFormatters::contourMode(), "Contour:", {"Vintage", "Off", "Modern"}, {0, 64, 127}},
        {ValueFormatters::scfMode(), "Mode:", {"Chorus", "P.M.", "Flanger"}, {0, 1, 2}},
        {ValueFormatters::touchWahFormatter(),
         "Type:",
         {"Cry", "VX", "Full", "Talk"},
         {0, 32, 64, 96}},
        {ValueFormatters::touchWahFormatterLiteMk2(),
         "Type:",
         {"Cry", "VX", "Full", "Talk"},
         {0, 1, 2, 3}},
        {ValueFormatters::touchWahDirectionFormatterPro(),
         "Up/Down Switch:",
         {"Down", "Up"},
         {0, 1}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.f->labelTitle(), QString::fromUtf8(r.title));
        EXPECT_EQ(r.f->labelValues(), r.labels) << r.title;
        EXPECT_EQ(r.f->midiValues(), r.values) << r.title;
    }
}

TEST(SwitchFormatters, NearestSettingWinsAndTheFirstOfEquallyNearOnes) {
    const ContourModeFormatter* contour = ValueFormatters::contourMode();
    // 100 is 27 away from 127 and 36 away from 64, so the last setting wins.
    EXPECT_EQ(contour->nearestIndex(100), 2);  // "Modern"
    EXPECT_EQ(contour->nearestIndex(32), 0);   // 0 and 64 equally near: "Vintage"
    EXPECT_EQ(contour->nearestIndex(64), 1);
    // No distance to NaN compares as smaller, and the first setting is the defined answer.
    EXPECT_EQ(contour->nearestIndex(kNaN), 0);
    // The label names the nearest setting, although valueToMidi7Bit() would still send the raw
    // 100.
    EXPECT_EQ(contour->toLabel(100), "Modern");
    EXPECT_EQ(ValueFormatters::touchWahFormatter()->nearestIndex(80), 2);  // 64 vs 96: first
}

// The time unit lives in process-wide preferences. Resetting them before and after each test keeps
// a unit set here from reaching other tests. The directory is a member, so it is created before
// SetUp() and removed after TearDown(), and both resets run while it exists.
class TempoFormattersTest : public ::testing::Test {
protected:
    void SetUp() override { SharedPrefs::resetForTests(); }
    void TearDown() override { SharedPrefs::resetForTests(); }
    // Unit 0 shows beats per minute and unit 1 shows seconds.
    void setUnit(int unit) { SharedPrefs::instance().setInt("timeUnit", unit); }
    TempDataDir dir;
};

TEST_F(TempoFormattersTest, LabelsFollowTheTimeUnitAtEveryCall) {
    // A higher position means a longer delay and so a lower tempo: position 0 is 0.0797 s, or 60 /
    // 0.0797 = 752.56 BPM, and position 100 is 1.197 s, or 50.11 BPM.
    const LabelRow bpm[] = {
        {"tempo 0", ValueFormatters::tempo(), 0, "752.56 BPM"},
        {"tempo 100", ValueFormatters::tempo(), 100, "50.11 BPM"},
    };
    const LabelRow seconds[] = {
        {"tempo 0", ValueFormatters::tempo(), 0, "0.08 s"},
        {"tempo 50", ValueFormatters::tempo(), 50, "0.50 s"},
        {"tempo 100", ValueFormatters::tempo(), 100, "1.20 s"},
        {"tempo pro 100", ValueFormatters::tempoPro(), 100, "0.99 s"},
        {"tempo above range clamps", ValueFormatters::tempo(), 250, "1.20 s"},
        {"tempo NaN clamps to 0", ValueFormatters::tempo(), kNaN, "0.08 s"},
    };
    setUnit(0);
    for (const LabelRow& r : bpm) EXPECT_EQ(r.formatter->toLabel(r.value), r.label) << r.name;
    // The formatters are shared and stay the same objects, so this passes only if toLabel() looks
    // up the unit at each call and does not keep an earlier one.
    setUnit(1);
    for (const LabelRow& r : seconds) EXPECT_EQ(r.formatter->toLabel(r.value), r.label) << r.name;
}

TEST_F(TempoFormattersTest, UnsetPreferenceMeansBPM) {
    // SetUp() has just reset the preferences and this test sets no unit, so the default applies.
    EXPECT_EQ(ValueFormatters::tempo()->toLabel(100), "50.11 BPM");
}

TEST_F(TempoFormattersTest, CurveConversions) {
    const TempoFormatter* tempo = ValueFormatters::tempo();
    EXPECT_NEAR(tempo->timeToPercentage(0.5), 49.77, 0.01);
    EXPECT_EQ(ValueFormatters::tempoProAnalog()->timeToPercentage(0.5), 100);  // beyond T4
    EXPECT_EQ(tempo->timeToPercentage(0.01), 0);                               // below T0
    EXPECT_EQ(tempo->timeToPercentage(kNaN), 0);
    EXPECT_DOUBLE_EQ(tempo->percentageToTime(25), 0.16124716553287982);
    // Positions outside 0..100 are clamped: -10 gives the time of position 0, and 1e9 on the next
    // line gives that of position 100.
    EXPECT_DOUBLE_EQ(tempo->percentageToTime(-10), 0.07972789115646259);
    EXPECT_DOUBLE_EQ(tempo->percentageToTime(1e9), 1.1972789115646258);
    // Between neighbouring points the curve is a straight line. 12.5 is halfway from 0 to 25, so
    // its time is the mean of the two end times, about 0.1205 s.
    EXPECT_DOUBLE_EQ(tempo->percentageToTime(12.5),
                     (0.07972789115646259 + 0.16124716553287982) / 2);
    // The two conversions must undo each other along the whole curve, so the positions are spread
    // over it, with 74.9 close to the three-quarter mark.
    for (double p : {0.0, 10.0, 33.0, 50.0, 74.9, 99.0}) {
        EXPECT_NEAR(tempo->timeToPercentage(tempo->percentageToTime(p)), p, 1e-9) << p;
    }
    // 60 / 120 BPM is an interval of 0.5 s.
    EXPECT_DOUBLE_EQ(tempo->bpmToPercentage(120), tempo->timeToPercentage(0.5));
    EXPECT_EQ(tempo->bpmToPercentage(0), 100);  // an infinite interval is the longest delay
}

TEST_F(TempoFormattersTest, ManualEntryFollowsTheTimeUnit) {
    const TempoFormatter* tempo = ValueFormatters::tempo();
    setUnit(0);
    // The typed number is read in the current unit: 120 means BPM here, and in unit 1 below 0.5
    // means seconds. Both describe the same delay and must give the same position.
    EXPECT_DOUBLE_EQ(tempo->fromHumanInput(120), tempo->timeToPercentage(0.5));
    // Position 100 is the longest delay, 1.197 s, so it reads as the lowest tempo, about 50.11
    // BPM.
    EXPECT_DOUBLE_EQ(tempo->toHumanInput(100), 60 / 1.1972789115646258);
    setUnit(1);
    EXPECT_DOUBLE_EQ(tempo->fromHumanInput(0.5), tempo->timeToPercentage(0.5));
    EXPECT_DOUBLE_EQ(tempo->toHumanInput(0), 0.07972789115646259);
}

TEST(FormatterMath, FixedPointText) {
    // Ties are judged on the exact binary value. 0.125 is exact, so it is a real tie and goes away
    // from zero to 0.13, where rounding to even would give 0.12. 0.05 is stored slightly above its
    // decimal value and rounds up to 0.1 without being a tie.
    struct Row {
        double x;
        int decimals;
        const char* text;
    } rows[] = {
        {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"}, {2.5, 0, "3"},           {-2.5, 0, "-3"},
        {1.005, 2, "1.00"},  // 1.005 is a hair below in binary: not a tie
        {-0.04, 1, "-0.0"}, {0.0, 1, "0.0"},      {752.5597, 2, "752.56"}, {0.05, 1, "0.1"},
    };
    for (const Row& r : rows) EXPECT_EQ(formatter_math::toFixed(r.x, r.decimals), r.text) << r.x;
    // Whole-number text drops the sign of a result that rounds to zero, unlike toFixed(), which
    // turns -0.04 into "-0.0".
    EXPECT_EQ(formatter_math::roundedText(-0.3), "0");
}

}  // namespace
