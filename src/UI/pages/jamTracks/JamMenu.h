#pragma once

#include <QString>
#include <vector>

class QMenu;
class QToolButton;
class QWidget;

// The row menus of the jam-track pages. Each entry is 48 high and shows its icon in the
// context-menu icon colour, a gap of 5 and its text; the entry's value is the action's
// data.
class JamMenu {
public:
    struct Entry {
        int value;
        QString text;
        char32_t glyph;
    };
    // A menu of those entries, not shown yet; it deletes itself when it closes.
    static QMenu* build(QWidget* parent, const std::vector<Entry>& entries);
    // The white three-dot button at the end of a row that opens its menu; the caller
    // connects its clicks.
    static QToolButton* menuButton(const QString& objectName, const QString& accessibleName);
    // A white icon button of that glyph at the end of a row.
    static QToolButton* rowButton(char32_t glyph, const QString& objectName,
                                  const QString& accessibleName);
};
