#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

// One entry of the main screen's navigation: its tab index, its label and its icon.
struct TileModel {
    int index = 0;
    QString label;
    char32_t glyph = 0;
    // The glyph is one of the program's own (TonewellIcons) rather than a Material icon.
    bool ownGlyph = false;

    QIcon icon(const QColor& color) const;
    // Has the icon's drawing read on a worker, for a bar that makes its icons as it paints.
    void prepareIcon() const;

    // The five tabs in tab order, labelled as the side drawer shows them.
    static const QList<TileModel>& tiles();
    // The bottom bar's labels differ in one place: "JamTracks".
    static QString bottomBarLabel(int index);
};
