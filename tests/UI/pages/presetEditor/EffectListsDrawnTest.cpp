#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

#include "UI/pages/presetEditor/EditorWorld.h"
#include "UI/popups/CustomPopupMenu.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/ValueAnimation.h"

namespace {

using namespace customPopupMenu;

// What the window shows, as painted into its backing store: a row that was never
// repainted shows whatever lay there before, not what a fresh render would draw.
QImage shownOnScreen(QWidget* window) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

// The colour a row fills itself with, at a point of it that no text or line covers:
// its right end, past the dividers' indent and any item's text.
QColor rowFill(QWidget* row) {
    // The selected entry too shows its fill as it is: the selector's highlight colour.
    if (auto* item = qobject_cast<PopupMenuItem*>(row)) return item->fillColor();
    return AppColors::popupMenuBackground;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// Checks that every row of the open menu that lies in its visible part shows its own
// fill on the screen; returns the number of rows checked.
int expectRowsDrawn(QWidget* window, PopupMenuRoute* menu, const std::string& where) {
    const QImage screen = shownOnScreen(window);
    const QRect visible = menu->menuRect();
    int checked = 0;
    std::vector<QWidget*> rows;
    for (PopupMenuItem* i : menu->items()) rows.push_back(i);
    for (PopupMenuDivider* d : menu->dividers()) rows.push_back(d);
    for (QWidget* row : rows) {
        const QRect inWindow(row->mapTo(window, QPoint(0, 0)), row->size());
        const QPoint probe(inWindow.right() - 3, inWindow.top() + 3);
        if (!visible.contains(probe)) continue;
        ++checked;
        const QColor seen = screen.pixelColor(probe);
        EXPECT_TRUE(near(seen, rowFill(row)))
            << where << ": the row at y " << inWindow.top() << " shows "
            << seen.name().toStdString() << " instead of " << rowFill(row).name().toStdString();
    }
    return checked;
}

// Every slot's effect list of every model, at its real length, opened in the editor
// window at its full size: once the opening is over each row in the visible part of
// the list shows its own colour, and so does every row scrolled into view.
TEST_F(EditorTest, EveryEffectListIsDrawnWholeWhenOpened) {
    for (int model = 0; model < int(world.control().devices().size()); ++model) {
        for (const QSize size : {QSize(900, 700), QSize(800, 480)}) {
            _editor.reset();
            chooseModel(EditorModel(model));
            PresetEditor& window = editor(size);
            for (int slot = 0; slot < chain().buttonCount(); ++slot) {
                const std::string where = "model " + std::to_string(model) + " slot " +
                                          std::to_string(slot) + " at " +
                                          std::to_string(size.height());
                selector().selectSlot(slot);
                QApplication::processEvents();
                PopupMenuButton* button = selector().effectMenuButton();
                if (!button || !button->isVisible()) continue;
                PopupMenuRoute* menu = button->showButtonMenu();
                ASSERT_NE(menu, nullptr) << where;
                const int entries = int(menu->items().size() + menu->dividers().size());
                // Frame by frame, each one painted as on a screen, to a frame past the end.
                for (qint64 t = 0; t <= PopupMenuRoute::openMs; t += ValueAnimation::frameMs) {
                    world.clock.advance(ValueAnimation::frameMs);
                    QApplication::processEvents();
                }
                ASSERT_EQ(menu->openProgress(), 1.0) << where;
                const int shown = expectRowsDrawn(&window, menu, where);
                EXPECT_GE(shown, std::min(entries, menu->menuRect().height() / 48)) << where;

                // Scrolled to the end and back to the start.
                auto* scroll = menu->findChild<QScrollArea*>();
                ASSERT_NE(scroll, nullptr);
                QScrollBar* bar = scroll->verticalScrollBar();
                if (bar->maximum() > 0) {
                    bar->setValue(bar->maximum());
                    expectRowsDrawn(&window, menu, where + ", scrolled to the end");
                    bar->setValue(0);
                    expectRowsDrawn(&window, menu, where + ", scrolled back");
                }
                menu->close(std::nullopt);
                world.clock.advance(PopupMenuRoute::closeMs);
                widget_events::flushDeletes();
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace
