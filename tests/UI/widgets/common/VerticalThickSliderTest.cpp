#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/popups/InputDialog.h"
#include "UI/widgets/common/SliderMath.h"
#include "UI/widgets/common/VerticalThickSlider.h"

namespace {

namespace ev = widget_events;

// 47 wide (the widest it gets; track 46) and 400 high for -12..12: 400 pixels are 24 units.
class VerticalThickSliderTest : public ::testing::Test {
protected:
    VerticalThickSliderTest() {
        slider.resize(47, 400);
        slider.setLabel("1K");
        slider.setRange(-12, 12);
        slider.setValue(0);
        QObject::connect(&slider, &VerticalThickSlider::changed, [this](double v, bool skip) {
            values.push_back(v);
            skips.push_back(skip);
        });
        QObject::connect(&slider, &VerticalThickSlider::dragStarted,
                         [this](double v) { starts.push_back(v); });
        QObject::connect(&slider, &VerticalThickSlider::dragEnded,
                         [this](double v) { ends.push_back(v); });
    }
    ~VerticalThickSliderTest() override { ev::flushDeletes(); }

    VerticalThickSlider slider;
    std::vector<double> values;
    std::vector<bool> skips;
    std::vector<double> starts;
    std::vector<double> ends;
};

TEST_F(VerticalThickSliderTest, DraggingUpRaisesTheValue) {
    ev::press(&slider, {23, 200});
    ev::move(&slider, {23, 150});  // 50 up: +3
    ev::move(&slider, {23, 250});  // 100 down: -6
    ev::move(&slider, {23, -1000});
    ev::release(&slider, {23, -1000});
    EXPECT_EQ(starts, std::vector<double>{0});
    ASSERT_EQ(values.size(), 4u);
    EXPECT_DOUBLE_EQ(values[0], 3);
    EXPECT_DOUBLE_EQ(values[1], -3);
    EXPECT_DOUBLE_EQ(values[2], 12) << "stops at the top";
    EXPECT_EQ(skips, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(ends, std::vector<double>{12});
}

TEST_F(VerticalThickSliderTest, StrayingSidewaysSlowsTheMovement) {
    // Middle line at x = 23; thresholds at 1, 2.5, 4 and 5.5 track widths (46).
    ASSERT_EQ(slider.width(), 47);
    struct Case {
        double distance;
        double factor;
    };
    const Case cases[] = {{0, 1},       {46, 1},       {46.5, 0.5},   {116, 0.25},
                          {185, 0.125}, {254, 0.0625}, {-254, 0.0625}};
    for (const auto& c : cases) {
        slider.setValue(0);
        values.clear();
        const double x = 23 + c.distance;
        ev::press(&slider, {23, 200});
        ev::move(&slider, {23, 196});  // starts the drag vertically
        ev::move(&slider, {x, 196});
        ev::move(&slider, {x, 96});  // 100 up: +6 at factor 1
        EXPECT_DOUBLE_EQ(slider.fineFactor(), c.factor) << c.distance;
        EXPECT_NEAR(values.back(), 0.24 + 6 * c.factor, 1e-9) << c.distance;
        ev::release(&slider, {x, 96});
    }
}

TEST_F(VerticalThickSliderTest, HorizontalDragsAreLeftAlone) {
    ev::press(&slider, {23, 200});
    EXPECT_FALSE(ev::move(&slider, {60, 201}));
    ev::release(&slider, {60, 201});
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(values.empty());
}

TEST_F(VerticalThickSliderTest, FollowsTheOwnersValueAtOnce) {
    slider.setValue(6);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.75);
}

TEST_F(VerticalThickSliderTest, TypedValue) {
    slider.setValue(3);
    slider.openValueEntry();
    QPointer<InputDialog> d = slider.findChild<InputDialog*>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->field()->text(), "3.00");
    d->field()->setText("12.5");
    EXPECT_FALSE(d->validate());
    EXPECT_EQ(d->errorText(), "Value not valid");
    d->field()->setText("-12");
    d->confirmButton()->click();
    EXPECT_EQ(starts, std::vector<double>{3});
    EXPECT_EQ(values, std::vector<double>{-12});
    EXPECT_EQ(skips, std::vector<bool>{false});
    EXPECT_EQ(ends, std::vector<double>{-12});
    EXPECT_DOUBLE_EQ(slider.fraction(), 0);
}

// An owner that keeps the value in coarser steps than the pointer moves (the amplifier's
// 7-bit steps) hands back a value behind the thumb: the thumb stays, or a slow drag was
// pulled back to the same step at every movement and never got anywhere.
TEST_F(VerticalThickSliderTest, AnOwnersCoarserValueKeepsTheThumbWhereThePointerPutIt) {
    QObject::connect(&slider, &VerticalThickSlider::changed,
                     [this](double v, bool) { slider.setValue(std::floor(v)); });
    ev::press(&slider, {23, 200});
    for (int y = 198; y >= 140; y -= 2) ev::move(&slider, {23, double(y)});
    ev::release(&slider, {23, 140});
    EXPECT_NEAR(values.back(), 3.6, 0.25) << "60 pixels up are 3.6 units";
    EXPECT_EQ(slider.valueText(), "3.0") << "the owner's value is shown";
    slider.setValue(-6);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.25) << "a value from elsewhere moves the thumb";
}

// A band the page disables (the amplifier away, a group being read) is drawn grey and
// takes no typed value, also one typed into a dialog opened before.
TEST_F(VerticalThickSliderTest, ADisabledBandIsGreyAndTakesNoTypedValue) {
    slider.openValueEntry();
    QPointer<InputDialog> d = slider.findChild<InputDialog*>();
    ASSERT_TRUE(d);
    slider.setEnabled(false);
    d->field()->setText("6");
    d->confirmButton()->click();
    delete d;
    ev::doubleClick(&slider, {23, 200});
    EXPECT_EQ(slider.findChild<InputDialog*>(), nullptr);
    EXPECT_TRUE(values.empty());
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.5);
    const QImage image = slider.grab().toImage();
    EXPECT_EQ(image.pixelColor(23, int(slider.thumbRect().center().y())), QColor(97, 97, 97));
}

}  // namespace

// An equalizer band is 47 wide: its lowest value must show whole.
TEST(VerticalThickSliderTexts, AValueWiderThanTheBandIsDrawnSmallerUntilItFits) {
    QFont font = QApplication::font();
    for (const QString& text : {QStringLiteral("-15.0"), QStringLiteral("+12.5 dB")}) {
        const int size = slider_math::fittedPixelSize(font, text, 47);
        EXPECT_LT(size, 20) << text.toStdString();
        font.setPixelSize(size);
        if (size > 8) EXPECT_LE(QFontMetricsF(font).horizontalAdvance(text), 47.0);
    }
    EXPECT_EQ(slider_math::fittedPixelSize(font, QStringLiteral("0"), 47), 20)
        << "a text that fits keeps the slider's size";
}

// An equalizer band at its lowest value had its thumb over the band's name ("Vol", "31").
TEST(VerticalThickSliderTexts, TheThumbCoversNeitherTheValueNorTheLabel) {
    VerticalThickSlider slider;
    slider.setLabel(QStringLiteral("16K"));
    slider.setRange(-15, 15);
    for (const QSize size : {QSize(30, 120), QSize(47, 260), QSize(47, 600)}) {
        slider.resize(size);
        for (double v = -15; v <= 15; v += 1.5) {
            slider.setValue(v);
            const auto boxes = slider.textBoxes();
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at " << v);
            EXPECT_FALSE(slider.thumbRect().intersects(boxes.label));
            EXPECT_FALSE(slider.thumbRect().intersects(boxes.value));
            EXPECT_GE(slider.thumbRect().top(), 0);
            EXPECT_LE(slider.thumbRect().bottom(), size.height());
        }
    }
}
