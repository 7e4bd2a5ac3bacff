/*
 * Turns a stored preset into a row of drawable items and draws that row. build() walks the model's
 * processors, looks each one up in the preset map and settles text, glyph and colour per item.
 * paint() then needs neither the preset nor the model: it steps from left to right, writes the
 * amplifier's name as text and hands the other items to paintIcon().
 */
#include "UI/widgets/presets/PresetEffectPreview.h"

#include <QFontMetrics>
#include <QPainter>

#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "UI/widgets/presets/SlotIcon.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"

namespace {

void paintIcon(QPainter& p, const QRectF& r, const PresetEffectPreview::Item& item) {
    const SlotGlyph g = slotGlyph(item.glyph, item.standardIcon);
    if (g.own) {
        TonewellIcons::paint(p, r, g.code, item.color);
        return;
    }
    if (g.code != 0) {
        MaterialIcons::paint(p, r, g.code, item.color);
        return;
    }
    // A slot whose glyph the program has no drawing for still shows its state.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(item.color);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 3, 3);
    p.restore();
}

}  // namespace

std::vector<PresetEffectPreview::Item> PresetEffectPreview::build(const Json& preset,
                                                                  NuxDevice& model, bool applicable,
                                                                  bool ampValid) {
    std::vector<Item> icons;
    std::optional<Item> amp;
    const int version = int(json_util::getInt(preset, "version", 0));
    // The model's list sets the icon order; the order of keys in the preset map has no effect.
    for (const ProcessorInfo& info : model.processorList()) {
        const Json* entry = json_util::find(preset, info.keyName.toUtf8().constData());
        if (!entry) continue;
        QColor color = info.color;
        // Half transparent, but this reaches switched-on slots alone: the grey of a switched-off
        // slot replaces the colour below.
        if (!applicable) color.setAlpha(128);
        if (info.keyName == QLatin1String("amp")) {
            const Preset* first = ampValid ? model.getPreset(0) : nullptr;
            if (!first) continue;
            const int fxType = int(json_util::getInt(*entry, "fx_type", -1));
            Item item;
            item.ampName = true;
            item.text = first->getAmpNameByNuxIndex(fxType, version);
            item.color = applicable ? QColor(158, 158, 158) : QColor(90, 90, 90);
            // An unnamed amplifier leaves amp unset, so paint() does not add the name's gap before
            // the first icon.
            if (!item.text.isEmpty()) amp = item;
            continue;
        }
        if (info.keyName == QLatin1String("cabinet")) continue;
        Item item;
        item.glyph = info.iconCodePoint;
        item.standardIcon = info.standardIcon;
        item.color = json_util::getBool(*entry, "enabled", false) ? color : QColor(Qt::gray);
        icons.push_back(item);
    }
    std::vector<Item> line;
    // Kept apart until now so that the name leads the line wherever the model lists its amplifier.
    if (amp) line.push_back(*amp);
    line.insert(line.end(), icons.begin(), icons.end());
    return line;
}

void PresetEffectPreview::paint(QPainter& painter, const QRect& rect,
                                const std::vector<Item>& items) {
    painter.save();
    QFont f = painter.font();
    f.setPixelSize(ampNameSize);
    painter.setFont(f);
    const QFontMetrics fm(f);
    int x = rect.left();
    for (const Item& item : items) {
        // Stops at the first item that would start at the right edge or beyond. With left 0 and
        // width 100, right() is 99: icons start at 0, 18, 36, 54, 72 and 90, and the one due at
        // 108 is dropped.
        if (x >= rect.right()) break;
        if (item.ampName) {
            const int w = fm.horizontalAdvance(item.text);
            painter.setPen(item.color);
            painter.drawText(QRect(x, rect.top(), w + 1, rect.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, item.text);
            x += w + ampNameGap;
            continue;
        }
        const QRectF r(x, rect.top() + (rect.height() - iconSize) / 2.0, iconSize, iconSize);
        paintIcon(painter, r, item);
        x += iconSize + 2;
    }
    painter.restore();
}
