#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The drum styles of a model: either a flat list whose positions are the style
// numbers, or ordered categories of (style name, style number).
struct DrumStyles {
    using Style = std::pair<QString, int>;
    using Category = std::pair<QString, std::vector<Style>>;

    QStringList names;                 // flat models
    std::vector<Category> categories;  // categorised models

    bool isCategorised() const { return !categories.empty(); }
    // Number of styles: the list length, or the sum of the category sizes.
    int count() const;

    static DrumStyles flat(QStringList names);
    // The categorised table of the Rodu Vod kind: 75 styles with the "Metronome"
    // category first, or the 67 without it. Numbers run on through the categories.
    static DrumStyles categorised(bool withMetronome);

    // The flat tables.
    static const DrumStyles& plugAir();     // 11 styles
    static const DrumStyles& liteAnd8BT();  // 10 styles
    static const DrumStyles& mighty2040();  // 17 styles
};
