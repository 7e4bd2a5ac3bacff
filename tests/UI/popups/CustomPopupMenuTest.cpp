#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <optional>

#include "UI/WidgetEvents.h"
#include "UI/popups/CustomPopupMenu.h"
#include "support/VirtualScheduler.h"

namespace {

using namespace customPopupMenu;

PopupMenuEntries items(int n) {
    PopupMenuEntries list;
    for (int i = 0; i < n; ++i) list.push_back(PopupMenuEntry::item(i, QString::number(i + 1)));
    return list;
}

TEST(PopupMenuLayout, PlacesTheInitialEntryOverTheButtonAndScrollsToIt) {
    // On a tall overlay every list fits; the button's middle is at 924.
    const QSize tall(800, 2000);
    const QRect button(100, 900, 200, 48);
    PopupMenuEntries withDivider = items(3);
    withDivider.insert(withDivider.begin() + 1, PopupMenuEntry::divider("Drive"));
    const struct {
        const char* name;
        PopupMenuEntries entries;
        std::optional<int> initial;
        int top;
    } cases[] = {
        {"first item lies over the button", items(20), 0, 900},
        {"tenth item's middle at the button's", items(20), 9, 924 - (9 * 48 + 24)},
        {"an item below a divider", withDivider, 1, 924 - (48 + 16 + 24)},
        {"no such value: top at the middle", items(5), 42, 924},
        {"no initial value", items(5), std::nullopt, 924},
    };
    for (const auto& c : cases) {
        const PopupMenuGeometry g = layoutPopupMenu(tall, button, c.entries, c.initial, 100);
        EXPECT_EQ(g.menu.top(), c.top) << c.name;
        EXPECT_EQ(g.menu.left(), 100) << c.name;
        EXPECT_EQ(g.scrollOffset, 0) << c.name << ": the whole list shows";
    }
    // A list taller than the screen starts scrolled so that half of the entry above the
    // initial one shows: 9 x 48 - 24 for the tenth.
    const QSize screen(800, 600);
    EXPECT_EQ(layoutPopupMenu(screen, button, items(40), 9, 100).scrollOffset, 408);
    EXPECT_EQ(layoutPopupMenu(screen, button, items(40), 0, 100).scrollOffset, 0);
    EXPECT_EQ(layoutPopupMenu(screen, button, items(40), 42, 100).scrollOffset, 0);
    // Never past the end of the list.
    EXPECT_EQ(layoutPopupMenu(screen, button, items(40), 39, 100).scrollOffset, 40 * 48 - 584);
}

TEST(PopupMenuLayout, WidthStepsOf56BetweenTwoAndFiveSteps) {
    const struct {
        int widest;
        int width;
    } cases[] = {{10, 112}, {112, 112}, {113, 168}, {200, 224}, {281, 280}, {900, 280}};
    for (const auto& c : cases) {
        const PopupMenuGeometry g =
            layoutPopupMenu({800, 600}, {10, 10, 50, 48}, items(2), 0, c.widest);
        EXPECT_EQ(g.menu.width(), c.width) << c.widest;
    }
    // Never wider or taller than the overlay less 8 on each side.
    const PopupMenuGeometry small =
        layoutPopupMenu({150, 200}, {10, 10, 50, 48}, items(20), 0, 280);
    EXPECT_EQ(small.menu, QRect(8, 8, 134, 184));
}

TEST(PopupMenuLayout, KeepsTheMenuOnTheScreen) {
    const QSize overlay(800, 600);
    // A button at the right edge: the right edges line up.
    const PopupMenuGeometry right = layoutPopupMenu(overlay, {700, 100, 100, 48}, items(3), 0, 100);
    EXPECT_EQ(right.menu.right(), 800 - 8 - 1) << "and kept 8 from the edge";
    const PopupMenuGeometry nearRight =
        layoutPopupMenu(overlay, {600, 100, 150, 48}, items(3), 0, 100);
    EXPECT_EQ(nearRight.menu.right(), 749);
    // Near the bottom: pushed up to 8 from the edge.
    const PopupMenuGeometry low = layoutPopupMenu(overlay, {10, 580, 100, 20}, items(3), 2, 100);
    EXPECT_EQ(low.menu.bottom(), 600 - 8 - 1);
    // Near the top with the last item selected: pushed down to 8.
    const PopupMenuGeometry high = layoutPopupMenu(overlay, {10, 0, 100, 20}, items(3), 2, 100);
    EXPECT_EQ(high.menu.top(), 8);
}

class PopupMenuButtonTest : public ::testing::Test {
protected:
    PopupMenuButtonTest() {
        window.resize(600, 800);
        button = new PopupMenuButton(&window);
        button->setGeometry(50, 300, 200, 48);
        button->setEntryBuilder([this] { return entries; });
        button->setInitialValue(2);
        QObject::connect(button, &PopupMenuButton::selected, [this](int v) { chosen = v; });
        window.show();
    }
    QWidget window;
    PopupMenuButton* button;
    PopupMenuEntries entries = items(5);
    std::optional<int> chosen;
};

TEST_F(PopupMenuButtonTest, AClickedItemClosesTheMenuWithItsValue) {
    PopupMenuRoute* menu = button->showButtonMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items().size(), 5);
    EXPECT_TRUE(menu->item(2)->isHighlighted());
    EXPECT_FALSE(menu->item(1)->isHighlighted());
    PopupMenuItem* third = menu->item(3);
    widget_events::press(third, {10, 10});
    widget_events::release(third, {10, 10});
    EXPECT_EQ(chosen, 3);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(PopupMenuButtonTest, ClosingWithoutAChoiceCallsNothing) {
    PopupMenuRoute* menu = button->showButtonMenu();
    // A click outside the menu.
    widget_events::press(menu, {590, 790});
    EXPECT_FALSE(menu->isVisible());
    menu = button->showButtonMenu();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menu, &esc);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(chosen, std::nullopt);
    widget_events::flushDeletes();
}

TEST_F(PopupMenuButtonTest, NoEntriesOpensNothing) {
    entries.clear();
    EXPECT_EQ(button->showButtonMenu(), nullptr);
}

TEST_F(PopupMenuButtonTest, DividersCarryTheirLabelAndAreNoChoice) {
    entries = {PopupMenuEntry::divider("Drive"), PopupMenuEntry::item(0, "1. Tube"),
               PopupMenuEntry::divider("Fuzz"), PopupMenuEntry::item(1, "2. Muff")};
    button->setInitialValue(1);
    PopupMenuRoute* menu = button->showButtonMenu();
    ASSERT_EQ(menu->dividers().size(), 2);
    EXPECT_EQ(menu->dividers()[0]->label(), "Drive");
    EXPECT_EQ(menu->dividers()[0]->height(), 16);
    EXPECT_EQ(menu->items()[0]->height(), 48);
    widget_events::press(menu->dividers()[1], {5, 5});
    widget_events::release(menu->dividers()[1], {5, 5});
    EXPECT_TRUE(menu->isVisible());
    menu->close(std::nullopt);
    widget_events::flushDeletes();
}

}  // namespace

TEST(PopupMenuOpening, GrowsFromItsTopRightCornerAndFadesItsEntriesInTurn) {
    VirtualScheduler clock;
    QWidget window;
    window.resize(600, 800);
    window.show();
    // Five entries: full width after 1/6.5 of the time, full height after 5/6.5.
    PopupMenuRoute* menu = showMenu(&window, {50, 300, 200, 48}, items(5), 0, {});
    ASSERT_NE(menu, nullptr);
    const QRect full = menu->menuRect();
    EXPECT_LT(menu->shownMenuRect().width(), full.width() / 4);
    EXPECT_EQ(menu->shownMenuRect().right(), full.right()) << "it grows from the right";
    EXPECT_EQ(menu->shownMenuRect().top(), full.top());
    EXPECT_EQ(menu->entryOpacity(0), 0.0);

    clock.advance(64);  // 0.21 of the time: past 1/6.5, four frames
    EXPECT_EQ(menu->shownMenuRect().width(), full.width());
    EXPECT_LT(menu->shownMenuRect().height(), full.height());
    EXPECT_GT(menu->entryOpacity(0), 0.0);
    EXPECT_EQ(menu->entryOpacity(4), 0.0) << "the last entry comes last";

    clock.advance(PopupMenuRoute::openMs);
    EXPECT_EQ(menu->openProgress(), 1.0);
    EXPECT_EQ(menu->shownMenuRect(), full);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->entryOpacity(i), 1.0);
    EXPECT_TRUE(menu->items().front()->graphicsEffect() == nullptr);
    menu->close(std::nullopt);
}
