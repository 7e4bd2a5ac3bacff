#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "UI/RootWindow.h"
#include "UI/ScreenshotTheme.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/shell/ShellWorld.h"
#include "UI/theme/AppTheme.h"

namespace {

// Start-up puts the theme on the application with its style sheet held back until the
// window's first frame is painted. These tests hold the program's look for their
// length and give the application its own back afterwards.
class HeldStyleSheetTest : public ShellTest {
protected:
    // The layout settles before the first frame is painted.
    static void settleLayouts() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

private:
    ScopedAppTheme _theme{AppTheme::StyleSheet::held};
};

// The sheet is held only where nothing on the first frame needs it: were the frame to
// look different once it is set, the user would see the window change under them. The
// bottom bar's layouts hold it, the editor filling or scrolling (its scroll bar carries
// its look itself); the side drawer's tiles scroll on a bar of the sheet's, so that
// layout has it before its first frame.
TEST_F(HeldStyleSheetTest, TheFirstFrameLooksAsItWouldWithTheSheet) {
    const struct {
        const char* name;
        QSize size;
        EditorLayoutMode editor;
        bool held;
    } windows[] = {
        {"bottom bar, filling", {1024, 720}, EditorLayoutMode::expand, true},
        {"bottom bar, scrolling", {420, 500}, EditorLayoutMode::scroll, true},
        {"side drawer, filling", {900, 620}, EditorLayoutMode::expand, false},
        {"side drawer, scrolling", {700, 520}, EditorLayoutMode::scroll, false},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        AppTheme::apply(*qApp, AppTheme::StyleSheet::held);
        qApp->setStyleSheet(QString());
        RootWindow window;
        window.resize(w.size);
        window.show();
        settleLayouts();
        auto* editor = window.findChild<PresetEditor*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->layoutMode(), w.editor);
        ASSERT_EQ(AppTheme::styleSheetHeld(), w.held);
        const QImage first = window.grab().toImage();
        // The first frame's paint queued the sheet behind it.
        QCoreApplication::processEvents();
        EXPECT_FALSE(AppTheme::styleSheetHeld());
        EXPECT_EQ(qApp->styleSheet(), getTheme().styleSheet);
        settleLayouts();
        QCoreApplication::processEvents();
        if (w.held)
            EXPECT_TRUE(first == window.grab().toImage()) << "the sheet changed the first frame";
    }
}

TEST_F(HeldStyleSheetTest, AFrameShowingAControlOfTheSheetGetsItBeforeItIsPainted) {
    RootWindow window;
    auto* field = new QLineEdit(window.mainTabs());
    field->move(10, 10);
    window.show();
    EXPECT_FALSE(AppTheme::styleSheetHeld());
    EXPECT_EQ(qApp->styleSheet(), getTheme().styleSheet);
}

TEST(AppThemeSheet, NamesTheControlsItsRulesStyle) {
    QPushButton plain;
    QPushButton raised;
    AppTheme::setButtonStyle(&raised, AppTheme::ButtonStyle::raised);
    QLabel label;
    QScrollBar bar;
    QScrollArea area;
    AppTheme::styleScrollBars(&area);
    EXPECT_FALSE(AppTheme::styledBySheet(plain));
    EXPECT_TRUE(AppTheme::styledBySheet(raised));
    EXPECT_FALSE(AppTheme::styledBySheet(label));
    EXPECT_TRUE(AppTheme::styledBySheet(bar));
    EXPECT_FALSE(AppTheme::styledBySheet(*area.verticalScrollBar())) << "it has the look itself";
}

}  // namespace
