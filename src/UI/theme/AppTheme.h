#pragma once

#include <QFont>
#include <QPalette>
#include <QString>
#include <vector>

#include "platform/FontConfigWarmUp.h"

class QAbstractButton;
class QAbstractScrollArea;
class QApplication;
class QWidget;

// The program's one dark theme: Fusion with our own palette and a style sheet for
// the few things a palette cannot say (field underlines, button kinds, menus).
struct AppTheme {
    QPalette palette;
    QString styleSheet;
    QFont font;

    // The kinds of push button the style sheet knows, chosen per button.
    enum class ButtonStyle {
        text,    // flat, light grey text: dialog buttons
        raised,  // blue fill, white text
        toggle,  // outlined, rounded; white text when checked
    };
    static void setButtonStyle(QAbstractButton* button, ButtonStyle style);

    // When apply() puts the style sheet on the application: at once, or held until
    // applyHeldStyleSheet(). A sheet on the application makes every control match its
    // rules when it is first polished, a good part of building a page; the Editor's
    // first frame holds none of the controls it styles, so start-up holds it back until
    // that frame is painted (or sets it before, when the frame does show one).
    enum class StyleSheet { now, held };

    // Sets Fusion, the palette, the style sheet and the text font on the application,
    // and loads the icon fonts and resources: applyBeforeFonts(), then settleFonts().
    static void apply(QApplication& app, StyleSheet sheet = StyleSheet::now);
    // All of apply() that needs no font set up, so that start-up can build the window
    // while the font configuration is still being read: the text font is asked for by
    // its family without looking it up.
    static void applyBeforeFonts(QApplication& app, StyleSheet sheet);
    // The rest: loads the icon font, and keeps the system's own family for the text
    // font where ours is not installed.
    static void settleFonts(QApplication& app);
    static bool styleSheetHeld();
    // Sets the style sheet apply() held back; does nothing when none is held.
    static void applyHeldStyleSheet();
    // Whether the style sheet has rules for this control itself: a frame that shows one
    // is painted only once the sheet is set.
    static bool styledBySheet(const QWidget& widget);
    // Gives a scroll area's bars the sheet's look themselves, whether or not the sheet
    // is set: for the Editor's scroll area, whose bar a short window shows on the first
    // frame.
    static void styleScrollBars(QAbstractScrollArea* area);
    // Makes the compiled-in icons reachable; safe to call more than once.
    static void initResources();
    // The faces the Editor page's first frame draws its texts and icons in, in the order
    // it first measures them, for the font configuration's worker to set up ahead. A
    // face missing here (or a size changed) is only set up on the main thread again.
    static std::vector<FontConfigWarmUp::Face> firstFrameFaces();
};

// The theme, built anew on each call.
AppTheme getTheme();
