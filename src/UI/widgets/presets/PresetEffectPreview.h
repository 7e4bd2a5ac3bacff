#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "utilities/Json.h"

class NuxDevice;
class QPainter;
class QRect;

// The effect line under a preset's name: the amplifier's name first, then one icon per
// effect slot of the preset's own model, in slot order, lit in the slot's colour when
// the slot is on. Slots the preset has no entry for show nothing; the cabinet never
// shows an icon.
class PresetEffectPreview {
public:
    struct Item {
        bool ampName = false;  // the amplifier's name (text) rather than a slot icon
        QString text;
        char32_t glyph = 0;    // the slot's glyph of the program's icon font
        QString standardIcon;  // or a standard icon name when glyph is 0
        QColor color;
    };

    static constexpr int ampNameSize = 14;
    static constexpr int ampNameGap = 8;
    static constexpr int iconSize = 16;

    // preset: the stored map; model: the preset's own model; ampValid: false when the
    // amplifier entry cannot be named (its "fx_type" or the preset's "version" is
    // unusable), which leaves the name out.
    static std::vector<Item> build(const Json& preset, NuxDevice& model, bool applicable,
                                   bool ampValid);
    // Draws the line left-aligned and vertically centred in rect.
    static void paint(QPainter& painter, const QRect& rect, const std::vector<Item>& items);
};
