/*
 * Checks three small feature records on their own, without a device: how tuner mode codes map to
 * modes, what a new tuner or looper record holds, what clearing a tuner record keeps, and the
 * order and text of the drum tone controls.
 */
#include <gtest/gtest.h>

#include "bluetooth/devices/features/DrumsToneControl.h"
#include "bluetooth/devices/features/LooperData.h"
#include "bluetooth/devices/features/TunerData.h"

namespace {

// A mode's code and its index are separate numbers: guitarCompensated has code 1 but index 2,
// while code 2 gives guitarStandard. Passing an index to getByMode() therefore picks another mode.
TEST(TunerMode, CodesDoNotFollowTheIndexOrder) {
    EXPECT_EQ(TunerMode::getByMode(2), TunerMode(TunerMode::guitarStandard));
    EXPECT_EQ(TunerMode::getByMode(1), TunerMode(TunerMode::guitarCompensated));
    EXPECT_EQ(TunerMode::getByMode(0), TunerMode(TunerMode::chromatic));
    EXPECT_EQ(TunerMode::getByMode(3), TunerMode(TunerMode::bass));
    for (int code : {4, 5, 127, -1}) EXPECT_FALSE(TunerMode::getByMode(code).has_value()) << code;
    EXPECT_EQ(TunerMode(TunerMode::guitarCompensated).index(), 2);
    EXPECT_EQ(TunerMode(TunerMode::guitarCompensated).toString(), "TunerMode.guitarCompensated");
}

TEST(TunerData, ClearForgetsTheDetectionOnly) {
    TunerData d;
    EXPECT_EQ(d.referencePitch, 10);
    EXPECT_EQ(d.tunerMode, TunerMode(TunerMode::guitarStandard));
    d.muted = true;
    // 12 and bass differ from the defaults 10 and guitarStandard, so a clear() that rebuilt the
    // whole record would fail.
    d.referencePitch = 12;
    d.note = 5;
    d.string = 3;
    d.pitch = 61;
    d.tunerMode = TunerMode::bass;
    d.clear();
    EXPECT_TRUE(d.muted);
    EXPECT_EQ(d.referencePitch, 12);
    EXPECT_EQ(d.tunerMode, TunerMode(TunerMode::bass));
    EXPECT_EQ(d.note, 0);
    EXPECT_EQ(d.string, 0);
    EXPECT_EQ(d.pitch, 0);
}

TEST(LooperData, StartsAtHalfLevelAndStateZero) {
    LooperData d;
    EXPECT_EQ(d.loopLevel, 50.0);
    EXPECT_EQ(d.loopState, 0);
    EXPECT_EQ(d.loopUndoState, 0);
    EXPECT_EQ(d.loopRecordMode, 0);
}

TEST(DrumsToneControl, IndexOrderAndText) {
    EXPECT_EQ(static_cast<int>(DrumsToneControl::treble), 2);
    EXPECT_EQ(toString(DrumsToneControl::middle), "DrumsToneControl.middle");
}

}  // namespace
