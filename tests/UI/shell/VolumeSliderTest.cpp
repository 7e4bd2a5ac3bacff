/*
 * Drives a real slider widget with synthetic presses, moves and keys, and compares what it shows
 * with what reaches the device control, the preferences and a simulated amplifier. The device
 * control of the fixture's world is the shared state: the slider reads its scale and starting
 * value there and writes its drags back to it. The model is therefore settled before a slider is
 * built, and a test that changes it later expects the existing slider to follow.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <memory>

#include "UI/shell/ShellWorld.h"
#include "UI/widgets/VolumeSlider.h"
#include "UI/widgets/common/ThickSlider.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"

namespace {

using namespace widget_events;
// Device indexes. The tests rely on the first having a scale of 0 to 100 % and the second one of
// -12 to 12 dB.
constexpr int plugAir = 0;
constexpr int plugPro = 1;

class VolumeSliderTest : public ShellTest {
protected:
    // The fixed size gives the pixel steps of a drag the same meaning in each test. The slider is
    // owned by the test body, so it is gone before the fixture tears down the world it uses.
    std::unique_ptr<VolumeSlider> makeSlider() {
        auto v = std::make_unique<VolumeSlider>("Volume");
        v->resize(400, 50);
        v->show();
        return v;
    }
    // Moves the thumb by steps of dx pixels; returns the master volume after each.
    std::vector<double> drag(ThickSlider* s, double dx, int steps) {
        std::vector<double> seen;
        // The drag starts at the centre and the position accumulates: four steps of -20 end 80
        // pixels left of it.
        QPointF p(s->width() / 2.0, s->height() / 2.0);
        press(s, p);
        for (int i = 0; i < steps; ++i) {
            p += QPointF(dx, 0);
            move(s, p);
            // Read from the device control, not from the slider, so a movement that was not sent
            // shows as a repeated value.
            seen.push_back(world.control().masterVolume());
        }
        // The volume sent by the release is not in the returned list; a caller reads it from the
        // device control afterwards.
        release(s, p);
        return seen;
    }
    // Looks for the key and not for a value, so a stored 0 would count as stored too.
    bool volumeStored() const { return SharedPrefs::instance().values().contains("volume"); }
};

TEST_F(VolumeSliderTest, APlugAirKeepsAPercentageAndStoresItWhenTheDragEnds) {
    world.control().setDeviceIndex(plugAir);
    world.control().setMasterVolume(50);
    auto v = makeSlider();
    ThickSlider* s = v->slider();
    EXPECT_EQ(s->label(), "Volume");
    EXPECT_EQ(s->minimum(), 0);
    EXPECT_EQ(s->maximum(), 100);
    EXPECT_EQ(s->value(), 50);
    EXPECT_EQ(s->valueText(), "50 %");
    EXPECT_EQ(s->skipEmitCount(), 3);
    EXPECT_FALSE(s->handlesVerticalDrag());

    // Every third movement reaches the amplifier; the others are skipped.
    const std::vector<double> seen = drag(s, -20, 4);
    // Movements 1 and 2 are held back and leave 50, movement 3 is sent, and movement 4 is held
    // back again, so it repeats the value of movement 3.
    EXPECT_EQ(seen[0], 50);
    EXPECT_EQ(seen[1], 50);
    EXPECT_LT(seen[2], 50);
    EXPECT_EQ(seen[3], seen[2]);
    // The release sends the position of movement 4, which lies further left than the last one
    // sent.
    const double end = world.control().masterVolume();
    EXPECT_LT(end, seen[2]) << "the end of the drag is sent";
    EXPECT_EQ(SharedPrefs::instance().getValue("volume"), Json(end));
    // Json compares integers and floats by value, so the equality above would also hold for an
    // integer; this line pins the stored type.
    EXPECT_TRUE(SharedPrefs::instance().getValue("volume").is_number_float());
    EXPECT_EQ(s->value(), end);
}

TEST_F(VolumeSliderTest, ARoduVodShowsTheChannelVolumeInDecibelsAndStoresNoPreference) {
    world.control().setDeviceIndex(plugPro);
    auto v = makeSlider();
    ThickSlider* s = v->slider();
    EXPECT_EQ(s->minimum(), -12);
    EXPECT_EQ(s->maximum(), 12);
    EXPECT_TRUE(s->valueText().endsWith(" db")) << s->valueText().toStdString();
    // The middle of a -12 to 12 scale is 0, so a drag that ends 90 pixels to the right of it must
    // leave a volume above 0.
    drag(s, 30, 3);
    EXPECT_GT(world.control().masterVolume(), 0);
    EXPECT_FALSE(volumeStored());

    // A switch of model changes the scale at once.
    world.control().setDeviceIndex(plugAir);
    EXPECT_EQ(s->maximum(), 100);
    EXPECT_TRUE(s->valueText().endsWith(" %"));
}

// A volume set elsewhere (a hotkey, a loaded preset) shows at once: the slider is told
// after the value is stored, so it never shows the one before.
TEST_F(VolumeSliderTest, AVolumeSetOnceFromElsewhereShowsAtOnce) {
    struct Case {
        const char* name;
        int model;
        double before, after;
    };
    for (const Case& c : {Case{"kept master volume", plugAir, 50, 70},
                          Case{"channel volume in dB", plugPro, 0, 6}}) {
        SCOPED_TRACE(c.name);
        world.control().setDeviceIndex(c.model);
        world.control().setMasterVolume(c.before);
        auto v = makeSlider();
        // Pins the old value first, so that the match below can only come from an update of this
        // existing slider.
        ASSERT_EQ(v->slider()->value(), c.before);
        world.control().setMasterVolume(c.after);
        EXPECT_EQ(v->slider()->value(), c.after);
    }
}

TEST_F(VolumeSliderTest, AMasterVolumeOfAnotherTypeInThePreferencesReadsAsTheDefault) {
    // The order matters: the file is written first, the preferences are reset so that they read
    // it, the wait lets that load finish, and only then is the device control reset, so that it
    // starts from the loaded values.
    writeFileBytes(world.data.file("prefs.json"),
                   R"({"device":7,"deviceVersion":"new","volume":"loud"})");
    SharedPrefs::resetForTests();
    ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
    NuxDeviceControl::resetForTests();
    // The stored device 7 ends as index 0, whose percentage scale makes the default volume read as
    // 100 %.
    EXPECT_EQ(world.control().deviceIndex(), plugAir);
    auto v = makeSlider();
    EXPECT_EQ(v->slider()->value(), 100);
    EXPECT_EQ(v->slider()->valueText(), "100 %");
}

}  // namespace

namespace {

// A key step was reported as a change and as the gesture's end, and both set the
// volume: every press sent CC 73 twice.
TEST_F(VolumeSliderTest, EachKeyStepSendsTheVolumeOnce) {
    constexpr int volumeCC = 73;
    SimulatedAmp& amp = world.addAmpFor(plugPro);
    world.connectAndSettle(6000);
    auto v = makeSlider();
    ThickSlider* s = v->slider();
    s->setFocus(Qt::TabFocusReason);
    // Counts over all the amplifier has received so far, so each key step compares with a count
    // taken just before it.
    const auto sent = [&] {
        return std::count_if(amp.received().begin(), amp.received().end(), [](const QByteArray& p) {
            return SimulatedAmp::isControlChange(p, volumeCC);
        });
    };
    // Each key must have room to move the thumb. Home comes last because it jumps to an end of the
    // scale.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Home}) {
        SCOPED_TRACE(key);
        const auto before = sent();
        const double from = s->value();
        QTest::keyClick(s, key);
        // Lets virtual time pass so that a second, delayed message would arrive and be counted.
        world.clock.advance(500);
        // A key that moved nothing would make the count below meaningless, so the test stops here.
        ASSERT_NE(s->value(), from);
        EXPECT_EQ(sent() - before, 1);
        EXPECT_EQ(world.control().masterVolume(), s->value());
    }
}

}  // namespace
