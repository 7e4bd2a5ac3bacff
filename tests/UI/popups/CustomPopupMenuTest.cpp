#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "UI/WidgetEvents.h"
#include "UI/popups/CustomPopupMenu.h"
#include "UI/widgets/ValueAnimation.h"
#include "support/VirtualScheduler.h"

namespace {

using namespace customPopupMenu;

// Animations run in frames of 16 ms: one frame more than their time sees them through.
constexpr qint64 pastOpen = PopupMenuRoute::openMs + ValueAnimation::frameMs;
constexpr qint64 pastClose = PopupMenuRoute::closeMs + ValueAnimation::frameMs;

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
    // Before the window: the menus' clocks run on it until the window is gone.
    VirtualScheduler clock;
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
    EXPECT_EQ(chosen, 3) << "the choice is handed on at once";
    EXPECT_EQ(button->openMenu(), nullptr) << "the menu is closing";
    QPointer<PopupMenuRoute> gone(menu);
    clock.advance(pastClose);
    EXPECT_FALSE(menu->isVisible());
    widget_events::flushDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(PopupMenuButtonTest, ClosingWithoutAChoiceCallsNothing) {
    PopupMenuRoute* menu = button->showButtonMenu();
    // A click outside the menu.
    widget_events::press(menu, {590, 790});
    EXPECT_TRUE(menu->isClosing());
    clock.advance(pastClose);
    EXPECT_FALSE(menu->isVisible());
    menu = button->showButtonMenu();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menu, &esc);
    EXPECT_TRUE(menu->isClosing());
    clock.advance(pastClose);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(chosen, std::nullopt);
    widget_events::flushDeletes();
}

// Closing runs the opening backwards over 300 ms, whole for the first 100 ms: the menu
// is still shown and fading partway through, and gone after it. While it fades it is
// no menu any more: a click on an item chooses nothing and a click on the button opens
// it again.
TEST_F(PopupMenuButtonTest, ClosingFadesTheMenuOutAndTakesNoChoice) {
    QPointer<PopupMenuRoute> menu = button->showButtonMenu();
    clock.advance(pastOpen);
    ASSERT_EQ(menu->openProgress(), 1.0);
    const QRect full = menu->menuRect();
    PopupMenuItem* first = menu->item(0);
    const QPoint onFirst = first->mapTo(&window, first->rect().center());
    ASSERT_EQ(window.childAt(onFirst), first) << "a click on the open menu reaches its item";

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menu, &esc);
    ASSERT_TRUE(menu->isClosing());
    clock.advance(80);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->openProgress(), 1.0) << "whole for the first third";
    EXPECT_EQ(menu->shownMenuRect(), full);

    clock.advance(120);  // 200 ms: half way through the fall
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_GT(menu->openProgress(), 0.3);
    EXPECT_LT(menu->openProgress(), 0.7);
    EXPECT_LT(menu->shownMenuRect().height(), full.height()) << "it shrinks";
    EXPECT_EQ(menu->shownMenuRect().top(), full.top());
    EXPECT_LT(menu->entryOpacity(4), menu->entryOpacity(0)) << "the last entry goes first";
    EXPECT_LT(menu->entryOpacity(4), 1.0);

    // A click where an item is drawn reaches what lies under the menu, and a tap on the
    // item itself chooses nothing.
    EXPECT_NE(window.childAt(onFirst), first);
    widget_events::press(first, {10, 10});
    widget_events::release(first, {10, 10});
    EXPECT_EQ(chosen, std::nullopt);

    clock.advance(pastClose - 200);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isVisible()) << "gone after its 300 ms";
    widget_events::flushDeletes();
    EXPECT_TRUE(menu.isNull());
}

TEST_F(PopupMenuButtonTest, TheButtonOpensTheMenuAgainWhileItCloses) {
    QPointer<PopupMenuRoute> old = button->showButtonMenu();
    clock.advance(pastOpen);
    old->close(std::nullopt);
    clock.advance(150);
    ASSERT_TRUE(old && old->isVisible());
    // The click lands on the button through the fading menu.
    const QPoint onButton = button->mapTo(&window, QPoint(190, 5));
    QWidget* under = window.childAt(onButton);
    ASSERT_TRUE(under == button || button->isAncestorOf(under));
    widget_events::press(under, under->mapFrom(&window, onButton));
    widget_events::release(under, under->mapFrom(&window, onButton));
    PopupMenuRoute* again = button->openMenu();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, old.data());
    EXPECT_FALSE(again->isClosing());
    clock.advance(pastOpen);
    EXPECT_EQ(again->openProgress(), 1.0);
    EXPECT_FALSE(old && old->isVisible()) << "the old one ended in the meantime";
    widget_events::press(again->item(4), {10, 10});
    widget_events::release(again->item(4), {10, 10});
    EXPECT_EQ(chosen, 4) << "the new one chooses";
    widget_events::flushDeletes();
    EXPECT_TRUE(old.isNull());
}

// A menu closed before it has opened shrinks back from where it stands, with no jump
// to whole, and is gone sooner.
TEST_F(PopupMenuButtonTest, AMenuClosedWhileOpeningClosesFromWhereItStands) {
    QPointer<PopupMenuRoute> menu = button->showButtonMenu();
    clock.advance(96);
    const double reached = menu->openProgress();
    ASSERT_GT(reached, 0.2);
    ASSERT_LT(reached, 0.5);
    menu->close(std::nullopt);
    EXPECT_NEAR(menu->openProgress(), reached, 1e-9);
    clock.advance(ValueAnimation::frameMs);
    EXPECT_LT(menu->openProgress(), reached);
    clock.advance(qint64(PopupMenuRoute::closeMs * reached) + ValueAnimation::frameMs);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isVisible());
}

// The open menu follows its button: whatever moves it (the button itself, what holds
// it, the window's size) lays the menu out again over the button's new place.
TEST(PopupMenuFollowsItsButton, LaidOutAgainWhenTheButtonsPlaceChanges) {
    const struct {
        const char* name;
        std::function<void(QWidget& window, QWidget& holder, QWidget& button)> change;
        QPoint shift;
    } cases[] = {
        {"the button moves",
         [](QWidget&, QWidget&, QWidget& b) { b.move(b.pos() + QPoint(0, 90)); },
         {0, 90}},
        {"what holds it moves",
         [](QWidget&, QWidget& h, QWidget&) { h.move(h.pos() + QPoint(40, -60)); },
         {40, -60}},
        {"the window grows taller under a centred holder",
         [](QWidget& w, QWidget& h, QWidget&) {
             w.resize(600, 1000);
             h.move(h.x(), h.y() + 100);
         },
         {0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualScheduler clock;
        QWidget window;
        window.resize(600, 800);
        QWidget holder(&window);
        holder.setGeometry(20, 200, 400, 300);
        PopupMenuButton button(&holder);
        button.setGeometry(30, 100, 200, 48);
        button.setEntryBuilder([] { return items(3); });
        button.setInitialValue(1);
        window.show();
        PopupMenuRoute* menu = button.showButtonMenu();
        ASSERT_NE(menu, nullptr);
        clock.advance(pastOpen);
        const QRect before = menu->menuRect();
        // The middle of the initial entry lies on the middle of the button.
        const auto buttonMiddle = [&] { return button.mapTo(&window, button.rect().center()); };
        EXPECT_EQ(before.left(), buttonMiddle().x() - 99);
        c.change(window, holder, button);
        EXPECT_EQ(menu->menuRect(), before.translated(c.shift));
        EXPECT_EQ(menu->menuRect().left(), buttonMiddle().x() - 99);
        EXPECT_EQ(menu->item(1)->mapTo(&window, QPoint(0, 24)).y(), buttonMiddle().y() + 1);
        menu->close(std::nullopt);
    }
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
    EXPECT_FALSE(menu->isClosing());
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
