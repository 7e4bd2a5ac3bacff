#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <vector>

#include "UI/widgets/presets/PresetEffectPreview.h"

class NuxDevice;
class QPainter;
class StoredPreset;

// The look of one row of the preset list: the model label box in the channel's colour
// (with the "new" dot and the firmware warning), the name, the effect line and, unless
// simplified, the menu button. Built from the stored preset and the current model at
// every paint, so it always shows the library and the amplifier as they are.
class PresetItem {
public:
    static constexpr int rowHeight = 64;
    static constexpr int boxSize = 45;
    static constexpr int boxLeft = 4;
    static constexpr int menuButtonWidth = 48;
    static const QColor loadedFill;

    // The preset's model: the one of its "product_id", or the current model when no
    // model has that preset class.
    NuxDevice* model = nullptr;
    QString name;
    QString iconLabel;
    QColor channelColor;
    bool applicable = false;  // made for the current model's preset class
    // Applicable and readable by the current model (the preset map's rule); a row that
    // is not is drawn grey and ignores taps.
    bool loadable = false;
    bool loaded = false;  // the preset the amplifier has loaded (never in the picker)
    bool isNew = false;
    bool versionWarning = false;
    bool simplified = false;
    std::vector<PresetEffectPreview::Item> effects;

    static PresetItem build(const StoredPreset& preset, NuxDevice& current, bool simplified);

    // Not applicable with the hide flag set: the row takes no space.
    bool hiddenBy(bool hideFlag) const { return hideFlag && !applicable; }
    bool enabled() const { return loadable; }

    void paint(QPainter& painter, const QRect& row, bool hovered) const;
    static QRect menuButtonRect(const QRect& row);
    // The model label: one line per "|"-separated part, "-" as a 36 by 2 line.
    static void paintIconLabel(QPainter& painter, const QRectF& box, const QString& label,
                               const QColor& color);
    // HSL saturation lowered by amount (0..1), not below 0.
    static QColor desaturate(const QColor& color, double amount);
};
