/*
 * Sends mouse, keyboard and dialog input to a ThickSlider and checks the values it signals and
 * where its thumb stands. The fixture connects the slider's three signals to vectors, so a test
 * makes a gesture and compares what was recorded. The thumb's position follows the pointer, while
 * the owner's value arrives through setValue. Several tests depend on the first setValue after a
 * movement being taken as an echo that leaves the thumb alone. The last test uses its own slider
 * and checks only the layout.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/popups/InputDialog.h"
#include "UI/widgets/common/ThickSlider.h"

namespace {

namespace ev = widget_events;

struct Report {
    double value;
    bool skip;
    // Values within 1e-9 count as equal because dragged values come from floating-point
    // arithmetic.
    bool operator==(const Report& o) const {
        return std::abs(value - o.value) < 1e-9 && skip == o.skip;
    }
};
std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << "{" << r.value << ", " << (r.skip ? "skip" : "report") << "}";
}

// A slider whose track is 400 pixels for 0..100, so 4 pixels are one unit.
class ThickSliderTest : public ::testing::Test {
protected:
    ThickSliderTest() {
        slider.resize(401, 50);
        slider.setLabel("Gain");
        slider.setRange(0, 100);
        slider.setValue(50);
        // With 3, movements 3, 6 and so on are signalled with skip false, the ones between with
        // skip true.
        slider.setSkipEmitCount(3);
        slider.setLabelFormatter([](double v) { return QString::number(v, 'f', 0) + " %"; });
        QObject::connect(&slider, &ThickSlider::changed, [this](double v, bool skip) {
            reports.push_back({v, skip});
        });
        QObject::connect(&slider, &ThickSlider::dragStarted,
                         [this](double v) { starts.push_back(v); });
        QObject::connect(&slider, &ThickSlider::dragEnded, [this](double v) { ends.push_back(v); });
    }
    ~ThickSliderTest() override { ev::flushDeletes(); }

    // A drag along the middle line: press at x0, then one movement per step.
    void drag(double x0, const std::vector<double>& steps, double y = 25) {
        // The press is at y = 25 whatever y is, so a y of 60 makes the first movement 35 pixels
        // downwards. The steps add up: {4, 4} from 200 goes to 204 and 208, and the release is at
        // 208 too.
        ev::press(&slider, {x0, 25});
        double x = x0;
        for (double dx : steps) {
            x += dx;
            ev::move(&slider, {x, y});
        }
        ev::release(&slider, {x, y});
    }

    // openValueEntry returns while the dialog is open, so a test can operate it. Null if the
    // slider has no dialog.
    InputDialog* typedEntry() {
        slider.openValueEntry();
        return slider.findChild<InputDialog*>();
    }

    ThickSlider slider;
    std::vector<Report> reports;
    std::vector<double> starts;
    std::vector<double> ends;
};

TEST_F(ThickSliderTest, MovesByThePointersMovementNotToThePointer) {
    drag(10, {20, 20});  // pressed far left of the thumb: no jump
    EXPECT_EQ(starts, std::vector<double>{50});
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_DOUBLE_EQ(reports[0].value, 55);
    EXPECT_DOUBLE_EQ(reports[1].value, 60);
    EXPECT_EQ(reports[2], (Report{60, false})) << "the drag end";
    EXPECT_EQ(ends, std::vector<double>{60});
}

TEST_F(ThickSliderTest, OneMovementInSkipCountIsReportedAndTheCountRunsAcrossDrags) {
    drag(200, {4, 4, 4, 4});
    EXPECT_EQ(reports,
              (std::vector<Report>{{51, true}, {52, true}, {53, false}, {54, true}, {54, false}}));
    reports.clear();
    // No value was set in between, so this drag goes on from 54. Movement 5 is no multiple of 3
    // and is skipped, 6 is reported, and the release reports 56 again.
    drag(200, {4, 4});
    EXPECT_EQ(reports, (std::vector<Report>{{55, true}, {56, false}, {56, false}}))
        << "movements 5 and 6 overall";
    EXPECT_EQ(slider.moveCount(), 6);
}

TEST_F(ThickSliderTest, StrayingFromTheSliderSlowsTheMovement) {
    // Slider height 50, middle line at y = 25.
    struct Case {
        const char* name;
        double distance;
        double factor;
    };
    // A threshold must be passed, not just reached: 100 is exactly 2 heights of 50 and keeps
    // factor 1, 101 gives 0.5. The direction makes no difference.
    const Case cases[] = {
        {"on the slider", 0, 1},
        {"exactly 2 heights", 100, 1},
        {"beyond 2 heights", 101, 0.5},
        {"beyond 3 heights", 151, 0.25},
        {"beyond 4.5 heights", 226, 0.125},
        {"beyond 6 heights", 301, 0.0625},
        {"below the slider", -301, 0.0625},
    };
    // An owner that hands every value back, so the slider follows setValue(50) below.
    QObject::connect(&slider, &ThickSlider::changed,
                     [this](double v, bool) { slider.setValue(v); });
    for (const auto& c : cases) {
        // The thumb follows this only because the owner's answer to the last release already used
        // up the echo; otherwise it would stay where that drag ended.
        slider.setValue(50);
        reports.clear();
        ev::press(&slider, {200, 25});
        ev::move(&slider, {204, 25});  // starts the drag horizontally: +1
        // Changes only the distance, so the value stays at 51 and the next 40 pixels are measured
        // wholly at the new factor.
        ev::move(&slider, {204, 25 + c.distance});
        ev::move(&slider, {244, 25 + c.distance});  // 40 pixels = 10 units at factor 1
        // Read before the release, which resets the factor. At distance 101 the 40 pixels give 10
        // * 0.5 = 5 units, so the last report is 56.
        EXPECT_DOUBLE_EQ(slider.fineFactor(), c.factor) << c.name;
        ASSERT_FALSE(reports.empty()) << c.name;
        EXPECT_NEAR(reports.back().value, 51 + 10 * c.factor, 1e-9) << c.name;
        ev::release(&slider, {244, 25 + c.distance});
        EXPECT_DOUBLE_EQ(slider.fineFactor(), 1) << "the drag end resets it";
    }
}

TEST_F(ThickSliderTest, DragStopsAtTheEndsAndComesBackAtOnce) {
    // 400 pixels are 100 units, and 50 + 100 is held at 100. The 40 pixels back count from there,
    // not from 150, and give 90.
    drag(200, {400, -40});
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_DOUBLE_EQ(reports[0].value, 100);
    EXPECT_DOUBLE_EQ(reports[1].value, 90) << "no dead zone past the end";
    reports.clear();
    drag(200, {-800});
    EXPECT_DOUBLE_EQ(reports.front().value, 0);
}

TEST_F(ThickSliderTest, FirstOwnerValueAfterAMovementKeepsThePosition) {
    QObject::connect(&slider, &ThickSlider::changed, [this](double v, bool) {
        slider.setValue(std::floor(v / 10) * 10);  // an owner that only knows tens
    });
    ev::press(&slider, {200, 25});
    // 22 pixels are 5.5 units, so the thumb goes to 55.5 while the owner answers 50: fraction()
    // follows the pointer, value() the owner.
    ev::move(&slider, {222, 25});
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.555) << "the coarse echo does not snap the thumb";
    EXPECT_DOUBLE_EQ(slider.value(), 50);
    ev::release(&slider, {222, 25});
    slider.setValue(80);  // a knob turned on the amplifier
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.8);
}

// An owner that sets the range again at every refresh, without handing the value back
// during the drag: the thumb stays where the user left it, not at the value before.
TEST_F(ThickSliderTest, SettingTheSameRangeAgainKeepsAMovedThumb) {
    drag(200, {40});
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.6);
    slider.setRange(0, 100);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.6);
    slider.setValue(61);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.6) << "the first value after a movement is an echo";
    // The value 61 used up the echo, and setting the same range does not start a new wait for one,
    // so 70 moves the thumb.
    slider.setRange(0, 100);
    slider.setValue(70);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.7);
    slider.setRange(0, 200);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.35) << "a new range places the owner's value";
}

TEST_F(ThickSliderTest, DisabledSliderIgnoresDragsButReportsTheirStart) {
    slider.setSliderEnabled(false);
    drag(200, {40, 40});
    // dragStarted comes here without a dragEnded, so an owner cannot count on the two arriving in
    // pairs.
    EXPECT_EQ(starts, std::vector<double>{50});
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ends.empty());
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.5);
}

TEST_F(ThickSliderTest, VerticalDragsAreLeftToTheParentUnlessHandled) {
    QWidget parent;
    int parentMoves = 0;
    // Qt passes a mouse event that a child ignores on to its parent, so this count shows whether
    // the slider declined the moves. Returning false lets the event go on.
    struct Spy : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseMove) ++*count;
            return false;
        }
    } spy;
    spy.count = &parentMoves;
    slider.setParent(&parent);
    // A QWidget deletes its children, but the slider is a fixture member and not a heap object.
    // Declared after parent, this is destroyed first and takes the slider out in time.
    struct Unparent {
        ThickSlider& s;
        ~Unparent() { s.setParent(nullptr); }
    } unparent{slider};
    parent.installEventFilter(&spy);

    drag(200, {0, 0, 0}, 60);  // straight down
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(parentMoves, 3) << "the parent sees the drag";

    slider.setHandleVerticalDrag(true);
    ev::press(&slider, {200, 25});
    ev::move(&slider, {200, 40});  // begins vertically
    ev::move(&slider, {240, 40});
    ev::release(&slider, {240, 40});
    EXPECT_EQ(starts.size(), 1u);
    // One report for the vertical start, one for the 40 pixels to the right (50 + 10 = 60) and one
    // for the release.
    EXPECT_EQ(reports.size(), 3u);
    if (reports.size() > 1) EXPECT_DOUBLE_EQ(reports[1].value, 60);
}

TEST_F(ThickSliderTest, EmptyRangeKeepsTheThumbAtTheStartAndReportsMin) {
    // With a width of zero there is no ratio to place the thumb by, so the fraction is 0 and a
    // drag cannot give anything but 7.
    slider.setRange(7, 7);
    slider.setValue(7);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0);
    drag(200, {40});
    for (const Report& r : reports) EXPECT_DOUBLE_EQ(r.value, 7);
}

TEST_F(ThickSliderTest, DoubleClickOpensTheValueEntry) {
    ev::doubleClick(&slider, {200, 25});
    InputDialog* d = slider.findChild<InputDialog*>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), "Enter Value");
    EXPECT_EQ(d->fieldLabel()->text(), "Enter new value for Gain");
    // Two decimals and no unit: the field does not use the label formatter, which would give "50
    // %". The text is selected, so typing replaces it.
    EXPECT_EQ(d->field()->text(), "50.00");
    EXPECT_EQ(d->field()->selectedText(), "50.00");
    EXPECT_EQ(d->confirmButton()->text(), "Set");
    EXPECT_TRUE(reports.empty()) << "a double click is not a drag";
}

TEST_F(ThickSliderTest, TypedValueLooksLikeAOneStepDrag) {
    QPointer<InputDialog> d = typedEntry();
    d->field()->setText("75.5");
    d->confirmButton()->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(starts, std::vector<double>{50}) << "the value before the entry";
    // The single report has skip false, so an owner that drops skipped reports still gets the
    // typed value.
    EXPECT_EQ(reports, (std::vector<Report>{{75.5, false}}));
    EXPECT_EQ(ends, std::vector<double>{75.5});
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.755);
}

TEST_F(ThickSliderTest, TypedValuesThatAreNotValid) {
    const char* invalid[] = {"abc", "nan", "inf", "-inf", "100.01", "-0.5", "1,5", "1e400"};
    QPointer<InputDialog> d = typedEntry();
    for (const char* text : invalid) {
        d->field()->clear();
        // Typed key by key, as a user would; the error must show before the button is pressed.
        QTest::keyClicks(d->field(), text);
        EXPECT_EQ(d->errorText(), "Value not valid") << text;
        d->confirmButton()->click();
        EXPECT_TRUE(d->isVisible()) << text;
    }
    d->field()->clear();
    d->confirmButton()->click();
    EXPECT_EQ(d->errorText(), "Please enter name");
    EXPECT_TRUE(reports.empty());
    for (const char* edge : {"0", "100", " 100.00 "}) {
        d->field()->setText(edge);
        EXPECT_TRUE(d->validate()) << edge << ": the ends are inside";
    }
}

// A slider is greyed because its value must not change now (the trainer runs, the looper
// records, the amplifier is away): no way of entering a value gets past that.
TEST_F(ThickSliderTest, AGreyedSliderTakesNoValueByAnyWay) {
    struct Case {
        const char* name;
        std::function<void(ThickSlider&)> grey;
    };
    const Case cases[] = {
        {"its own switch", [](ThickSlider& s) { s.setSliderEnabled(false); }},
        {"the widget's", [](ThickSlider& s) { s.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches go back on, so the second case tests the widget's switch alone.
        slider.setSliderEnabled(true);
        slider.setEnabled(true);
        // Greyed while its value dialog is open: the typed value is refused at the end.
        QPointer<InputDialog> open = typedEntry();
        ASSERT_TRUE(open);
        c.grey(slider);
        open->field()->setText("20");
        open->confirmButton()->click();
        EXPECT_TRUE(reports.empty());
        // Leaves no old dialog for the search below to find. If it has already been deleted, the
        // QPointer is null and this does nothing.
        delete open;

        ev::doubleClick(&slider, {200, 25});
        EXPECT_EQ(slider.findChild<InputDialog*>(), nullptr) << "no value dialog opens";
        // Neither the keyboard nor a drag may move the thumb. The pixel check below relies on it
        // still being at 0.5, which is x = 200 on the track.
        slider.setFocus();
        QTest::keyClick(&slider, Qt::Key_End);
        drag(200, {40, 40});
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(ends.empty());
        EXPECT_DOUBLE_EQ(slider.fraction(), 0.5);
        // Drawn grey, whichever switch greyed it: the thumb's colour in its middle.
        const QImage image = slider.grab().toImage();
        EXPECT_EQ(image.pixelColor(200, 40), QColor(97, 97, 97));
        starts.clear();
    }
}

TEST_F(ThickSliderTest, TypedValueIsInTheParametersEntryUnits) {
    // A parameter typed in milliseconds, reversed: 0..100 on the slider is 1000..0 ms.
    double stored = 40;
    ManualEntryUnits units;
    units.current = [&] { return 1000 - 10 * stored; };
    // Turns the range round: 0 becomes 1000 and 100 becomes 0, so the check of typed text must
    // cope with a first end that is the larger one.
    units.toEntry = [](double v) { return 1000 - 10 * v; };
    // Stores the slider value and returns it for the signals: 250 ms gives (1000 - 250) / 10 = 75.
    units.fromEntry = [&](double ms) {
        stored = (1000 - ms) / 10;
        return stored;
    };
    slider.setManualEntry(units);
    InputDialog* d = typedEntry();
    EXPECT_EQ(d->field()->text(), "600.00");
    d->field()->setText("1000");
    EXPECT_TRUE(d->validate()) << "either end of the converted range";
    d->field()->setText("1000.5");
    EXPECT_FALSE(d->validate());
    d->field()->setText("250");
    d->confirmButton()->click();
    EXPECT_DOUBLE_EQ(stored, 75);
    EXPECT_EQ(reports, (std::vector<Report>{{75, false}})) << "converted before any report";
    EXPECT_EQ(ends, std::vector<double>{75});
}

// A thumb drawn over a text hides it: at every size a slider gets (the compact trainer
// rows are 40 high, a squeezed layout gives 30) and every value, the thumb stays off
// the label and the value, and the two texts stay apart.
TEST(ThickSliderTexts, NoThumbCoversTheLabelOrTheValueAtAnySizeOrValue) {
    ThickSlider slider;
    slider.setLabel(QStringLiteral("Increase every"));
    slider.setRange(1, 16);
    slider.setLabelFormatter([](double v) { return QString::number(std::lround(v)) + " beats"; });
    for (const QSize size : {QSize(300, 30), QSize(390, 40), QSize(460, 50), QSize(1380, 50)}) {
        slider.resize(size);
        // Steps of 0.5 are exact in binary, so the loop does reach 16.
        for (double v = 1; v <= 16; v += 0.5) {
            slider.setValue(v);
            const auto boxes = slider.textBoxes();
            const QRectF thumb = slider.handleRect();
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at " << v);
            EXPECT_FALSE(thumb.intersects(boxes.label));
            EXPECT_FALSE(thumb.intersects(boxes.value));
            EXPECT_LT(boxes.label.right(), boxes.value.left());
            // At least 9 pixels at a height of 30 and 15 at 50, so the thumb cannot avoid the
            // texts by shrinking away.
            EXPECT_GE(thumb.height(), 0.3 * size.height()) << "a bar still to grip";
        }
        if (size.height() >= 50)
            EXPECT_EQ(slider.textBoxes().labelPixelSize, 20) << "a full-height slider keeps 20 px";
        else
            EXPECT_LT(slider.textBoxes().labelPixelSize, 20) << "a low one a smaller font";
    }
}

}  // namespace
