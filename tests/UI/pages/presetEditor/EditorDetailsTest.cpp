#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <functional>

#include "UI/ScreenshotTheme.h"
#include "UI/pages/presetEditor/EditorWorld.h"
#include "UI/popups/CustomPopupMenu.h"
#include "UI/popups/SavePresetDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/ValueAnimation.h"
#include "UI/widgets/common/VerticalThickSlider.h"
#include "UI/widgets/presets/EqualizerEditor.h"
#include "bluetooth/devices/ProcessorInfo.h"

namespace {

using customPopupMenu::PopupMenuButton;
using customPopupMenu::PopupMenuRoute;

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The box around the pixels of the picture's first rows near the colour.
QRect boxOf(const QImage& image, int rows, const QColor& color, int tolerance = 40) {
    QRect box;
    for (int y = 0; y < std::min(rows, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), color, tolerance)) box |= QRect(x, y, 1, 1);
    return box;
}

class EditorDetailsTest : public EditorTest {
protected:
    EditorDetailsTest() { loadLibrary(); }
};

// Every list of the editor that can be taller or wider than its room scrolls with a
// drag of the mouse across it, and the press that became a scroll chooses nothing.
TEST_F(EditorDetailsTest, TheEffectListTheCategoryListAndTheBandRowScrollByDragging) {
    struct Target {
        QWidget* pressOn = nullptr;
        QAbstractScrollArea* area = nullptr;
        Qt::Orientation along = Qt::Vertical;
    };
    const struct {
        const char* name;
        QSize window;
        std::function<Target()> open;
        // What a press that became a scroll must have left as it was.
        std::function<QString()> untouched;
    } cases[] = {
        {"the amplifier's effect list", QSize(900, 700),
         [&] {
             editSlot("amp");
             PopupMenuRoute* menu = selector().effectMenuButton()->showButtonMenu();
             world.clock.advance(PopupMenuRoute::openMs + ValueAnimation::frameMs);
             auto* scroll = menu->findChild<QScrollArea*>();
             // An item in the middle of what shows.
             QWidget* item = scroll->viewport()->childAt(scroll->viewport()->rect().center());
             while (item && !qobject_cast<customPopupMenu::PopupMenuItem*>(item))
                 item = item->parentWidget();
             return Target{item, scroll, Qt::Vertical};
         },
         [&] {
             return QString::number(preset().getSelectedEffectForSlot(slotOf("amp"))) +
                    (selector().effectMenuButton()->openMenu() ? " open" : " closed");
         }},
        {"the Save preset dialog's categories", QSize(900, 700),
         [&] {
             for (int i = 0; i < 40; ++i)
                 PresetsStorage::instance().savePreset(model().presetToJson(), "Solo",
                                                       QStringLiteral("Category %1").arg(i));
             SavePresetDialog* d = editor().savePresetAs();
             QApplication::processEvents();
             QListWidget* list = d->categoryList();
             return Target{list->viewport(), list, Qt::Vertical};
         },
         [&] {
             auto* d = qobject_cast<SavePresetDialog*>(openDialogs().value(0));
             return d ? d->categoryField()->text() : QString(QStringLiteral("no dialog"));
         }},
        {"the equaliser's bands on a narrow window", QSize(420, 760),
         [&] {
             editSlot("eq");
             // The equaliser of the most bands.
             const auto& effects = preset().getEffectsForSlot(slotOf("eq"));
             int most = 0;
             for (int i = 0; i < int(effects.size()); ++i)
                 if (effects[i]->parameters().size() > effects[most]->parameters().size()) most = i;
             selector().setSelectedEffect(most);
             QApplication::processEvents();
             EqualizerEditor* eq = selector().effectEditor()->equalizerEditor();
             EXPECT_TRUE(eq->scrolls());
             return Target{eq->band(2), eq->findChild<QScrollArea*>(), Qt::Horizontal};
         },
         [&] {
             QString values;
             for (Parameter* p : preset().selectedEffect(slotOf("eq"))->parameters())
                 values += QString::number(p->value()) + ' ';
             return values;
         }},
    };
    chooseModel(RoduVod);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor(c.window);
        const Target t = c.open();
        ASSERT_NE(t.pressOn, nullptr);
        ASSERT_NE(t.area, nullptr);
        QScrollBar* bar =
            t.along == Qt::Vertical ? t.area->verticalScrollBar() : t.area->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "there is something to scroll";
        const QString before = c.untouched();
        // Towards the end with room to go, else back towards the start.
        const int by = bar->value() + 60 <= bar->maximum() ? 60 : -60;
        const int start = bar->value();
        const QPointF move = t.along == Qt::Vertical ? QPointF(0, -by) : QPointF(-by, 0);
        widget_events::dragOn(t.pressOn, QRectF(t.pressOn->rect()).center(), move);
        EXPECT_NEAR(bar->value(), start + by, 1) << "moved with the pointer";
        EXPECT_EQ(c.untouched(), before);
        for (AppDialog* d : openDialogs()) d->closeThen(nullptr);
        if (PopupMenuRoute* m = selector().effectMenuButton()->openMenu()) m->close(std::nullopt);
        world.clock.advance(PopupMenuRoute::closeMs + ValueAnimation::frameMs);
        widget_events::flushDeletes();
    }
}

// The effect header of a slot with nothing to choose from is no menu: assistive
// technology is not told of it at all; with a choice it is a named button that opens
// the list.
TEST_F(EditorDetailsTest, TheHeaderOfASlotWithOneEntryIsHiddenFromAssistiveTechnology) {
    bool sawSingle = false, sawSeveral = false;
    for (int m = 0; m < int(world.control().devices().size()); ++m) {
        chooseModel(EditorModel(m));
        _editor.reset();
        editor();
        for (int slot = 0; slot < chain().buttonCount(); ++slot) {
            selector().selectSlot(slot);
            PopupMenuButton* header = selector().effectMenuButton();
            const bool several = header->isEnabled();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(header);
            ASSERT_NE(a, nullptr);
            const std::string where = std::to_string(m) + "/" + std::to_string(slot);
            EXPECT_EQ(a->state().invisible, !several) << where;
            if (several) {
                sawSeveral = true;
                const ProcessorInfo* info =
                    model().getProcessorInfoByFXID(preset().getFXIDFromSlot(slot));
                EXPECT_EQ(a->text(QAccessible::Name), info->longName) << where;
                EXPECT_TRUE(a->state().hasPopup) << where;
                ASSERT_NE(a->actionInterface(), nullptr);
                EXPECT_FALSE(a->actionInterface()->actionNames().isEmpty()) << where;
            } else {
                sawSingle = true;
                EXPECT_TRUE(a->text(QAccessible::Name).isEmpty()) << where;
                EXPECT_EQ(a->childCount(), 0) << where << ": nor what it shows";
                EXPECT_TRUE(!a->actionInterface() || a->actionInterface()->actionNames().isEmpty())
                    << where;
            }
        }
    }
    EXPECT_TRUE(sawSingle) << "some model has a slot with a single entry";
    EXPECT_TRUE(sawSeveral);
}

// The compare toggle is framed by a border 2 pixels wide in blue; checked, it is filled.
TEST_F(EditorDetailsTest, TheCompareToggleHasABorderTwoPixelsWide) {
    connect(RoduVod);
    editSlot("amp");
    drag(sliders().sliders().front(), 6, 12);
    QToolButton* compare = editor().compareButton();
    ASSERT_FALSE(compare->isChecked()) << "with an edit to compare";
    const QImage open = compare->grab().toImage();
    const int y = open.height() / 2;
    for (int x : {0, 1, open.width() - 2, open.width() - 1})
        EXPECT_TRUE(near(open.pixelColor(x, y), AppColors::blue, 8)) << "border at " << x;
    for (int x : {2, open.width() - 3})
        EXPECT_FALSE(near(open.pixelColor(x, y), AppColors::blue, 40)) << "inside at " << x;
    EXPECT_TRUE(near(open.pixelColor(open.width() / 2, 1), AppColors::blue, 8)) << "top";
    EXPECT_FALSE(near(open.pixelColor(open.width() / 2, 2), AppColors::blue, 40));

    // Reached from the keyboard, its focus mark shows inside that border, not over it.
    FocusMark::install();
    QApplication::setActiveWindow(&editor());
    editor().setAttribute(Qt::WA_KeyboardFocusChange);
    compare->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(FocusMark::shown(compare));
    ASSERT_NE(FocusMark::layer(), nullptr);
    const QImage marked = compare->grab().toImage();
    for (int x : {0, 1})
        EXPECT_TRUE(near(marked.pixelColor(x, y), AppColors::blue, 8)) << "border at " << x;
    EXPECT_TRUE(near(marked.pixelColor(4, y), AppColors::lightBlue, 12))
        << "mark inside: " << marked.pixelColor(4, y).name().toStdString();
}

// The channel circles are 32 pixels across on every model, those whose channels the
// amplifier names included.
TEST_F(EditorDetailsTest, ChannelCirclesAreThirtyTwoPixelsAcross) {
    // The named ones carry their name under the circle, from row 33.
    const struct {
        EditorModel model;
        int height;
        int circleRows;
    } cases[] = {
        {RoduVod, 40, 40}, {PlugAir, 40, 40}, {Lite, 48, 33}, {M8BT, 48, 33}, {M2040BT, 48, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.model));
        chooseModel(c.model);
        _editor.reset();
        editor();
        const int selected = model().selectedChannel();
        ChannelButton* button = channels().channelButton(selected);
        ASSERT_EQ(button->height(), c.height);
        const QImage shot = button->grab().toImage();
        const QRect circle = boxOf(shot, c.circleRows, preset().channelColor());
        EXPECT_NEAR(circle.width(), 32, 1);
        EXPECT_NEAR(circle.height(), 32, 1);
        // An unselected channel's circle, in the disabled colour, is as large.
        const QImage other = channels().channelButton(selected == 0 ? 1 : 0)->grab().toImage();
        const QRect grey = boxOf(other, c.circleRows, AppColors::disabled, 12);
        EXPECT_NEAR(grey.width(), 32, 1);
    }
}

// The theme's unselected controls are white: the ring of an unchecked radio button
// too, not grey; a checked one is in the hint colour.
TEST(ThemeRadioRing, AnUncheckedRingIsWhite) {
    ScopedAppTheme theme;
    QWidget window;
    auto* off = new QRadioButton(QStringLiteral("Off"), &window);
    auto* on = new QRadioButton(QStringLiteral("On"), &window);
    on->move(0, 40);
    on->setChecked(true);
    // A keyboard user's focus mark, left on by an earlier test, would be drawn over it.
    for (QRadioButton* r : {off, on}) r->setFocusPolicy(Qt::NoFocus);
    window.resize(200, 80);
    window.show();
    QApplication::processEvents();
    for (QRadioButton* r : {off, on}) {
        QStyleOptionButton option;
        option.initFrom(r);
        const QRect ring = r->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, r);
        ASSERT_EQ(ring.size(), QSize(20, 20));
        const QImage shot = r->grab().toImage();
        // The ring's stroke, 2 wide from 1 to 3 pixels inside the indicator's edge, at
        // the height of its middle.
        const QColor seen = shot.pixelColor(ring.left() + 2, ring.center().y() + 1);
        const QColor expected = r == on ? QColor(0x64, 0xB5, 0xF6) : AppColors::white;
        EXPECT_TRUE(near(seen, expected, 12))
            << r->text().toStdString() << ": " << seen.name().toStdString();
    }
}

}  // namespace
