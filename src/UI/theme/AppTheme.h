#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QAbstractButton;
class QApplication;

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

    // Sets Fusion, the palette, the style sheet and the text font on the application,
    // and loads the icon fonts and resources.
    static void apply(QApplication& app);
    // Makes the compiled-in icons reachable; safe to call more than once.
    static void initResources();
};

// The theme, built anew on each call.
AppTheme getTheme();
