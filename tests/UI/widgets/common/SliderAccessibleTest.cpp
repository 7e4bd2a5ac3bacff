/*
 * Asks Qt's accessibility layer about two kinds of slider and compares the role, name, value and
 * disabled state it gives with a table row per widget. The expected value is each widget's own
 * valueText(), so the check does not fix a text format.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include "UI/widgets/common/ThickRangeSlider.h"
#include "UI/widgets/common/ThickSlider.h"

namespace {

// Screen readers hear each thick slider as one slider with its label and value.
TEST(SliderAccessible, BothThickSlidersAnnounceLabelValueAndState) {
    ThickSlider single;
    single.setLabel("Gain");
    single.setRange(0, 100);
    single.setValue(40);
    ThickRangeSlider range;
    range.setLabel("Tempo Range");
    range.setRange(40, 200);
    range.setValues({80, 200});
    // Only one slider is disabled, so an interface that reports a constant state fails on one of
    // the rows.
    range.setSliderEnabled(false);
    struct Row {
        QWidget* widget;
        QString name, value;
        bool disabled;
    };
    const Row rows[] = {{&single, "Gain", single.valueText(), false},
                        {&range, "Tempo Range", range.valueText(), true}};
    for (const Row& r : rows) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(r.widget);
        ASSERT_NE(a, nullptr) << r.name.toStdString();
        EXPECT_EQ(a->role(), QAccessible::Slider);
        EXPECT_EQ(a->text(QAccessible::Name), r.name);
        EXPECT_EQ(a->text(QAccessible::Value), r.value);
        EXPECT_EQ(bool(a->state().disabled), r.disabled);
    }
}

}  // namespace
