#pragma once

#include <QColor>
#include <QFont>

// Two style constants shared by lists and menus of several screens.
class AppThemeConfig {
public:
    // Icon colour of the entries of every context menu.
    static QColor contextMenuIconColor();

    // Section headers of lists: bold light-blue text.
    struct TextStyle {
        QFont font;
        QColor color;
    };
    static TextStyle listTileHeaderStyle();
};
