/*
 * Gathers what one preset row shows and paints it. build() finds the preset's own model, checks
 * the stored channel and version against it, and derives the flags, the colour and the effect
 * line. paint() works from those fields alone, so build() has to run first. Two models are in
 * play: the preset's own one supplies label, colours and names, while the current one decides
 * whether the preset fits and can be loaded.
 */
#include "UI/widgets/presets/PresetItem.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "UI/theme/MaterialIcons.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/PresetMap.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/StoredPreset.h"

const QColor PresetItem::loadedFill{8, 102, 232, 105};

namespace {

const QColor kGreyTitle{117, 117, 117};

// An integer member within [0, limit), or none for a missing, wrong-typed or
// out-of-range one.
std::optional<int> intIn(const Json& map, const char* key, int limit) {
    const Json* v = json_util::find(map, key);
    if (!v) return std::nullopt;
    const std::optional<qint64> i = json_util::toInt(*v);
    if (!i || *i < 0 || *i >= limit) return std::nullopt;
    // The range was checked on the 64-bit value, so the narrowing cannot wrap a huge number into a
    // valid index.
    return int(*i);
}

// Whether the amplifier entry names an amplifier of the model for that version.
bool ampNameable(const Json& map, NuxDevice& model, int version) {
    const Json* amp = json_util::find(map, "amp");
    if (!amp) return true;  // nothing to name
    const Json* fx = json_util::find(*amp, "fx_type");
    if (!fx) return false;
    const std::optional<qint64> index = json_util::toInt(*fx);
    // Channel 0's preset alone: asking for them all would make every channel's.
    const Preset* first = model.getPreset(0);
    if (!index || *index < 0 || *index > 127 || !first) return false;
    if (first->getAmpNameByNuxIndex(int(*index), version).isEmpty()) return false;
    // Models with one firmware generation find an amplifier by its device index.
    if (model.firmwareVersionCount() > 1) return true;
    // Here a non-empty name is not enough: the index must also belong to an amplifier the model
    // lists.
    for (Processor* p : first->amplifierList())
        if (p->nuxIndex() == *index) return true;
    return false;
}

}  // namespace

QColor PresetItem::desaturate(const QColor& color, double amount) {
    float h, s, l, a;
    color.toHsl().getHslF(&h, &s, &l, &a);
    // With an amount of 0.9, a saturation of 0.95 drops to 0.05, and one of 0.5 stops at 0.
    s = std::max(0.0f, s - float(amount));
    // Qt reports a hue of -1 for greys; raising it to 0 changes nothing visible, as their
    // saturation is 0.
    return QColor::fromHslF(std::max(0.0f, h), s, l, a);
}

PresetItem PresetItem::build(const StoredPreset& preset, NuxDevice& current, bool simplified) {
    PresetItem item;
    item.simplified = simplified;
    item.name = preset.name();
    NuxDevice* own = nullptr;
    if (NuxDeviceControl* control = current.deviceControl())
        own = control->getDeviceFromPresetClass(preset.productId());
    // May point at the current model even for a foreign preset, so whether the preset fits is
    // decided by the preset class below, not by this pointer.
    item.model = own ? own : &current;
    NuxDevice& model = *item.model;
    item.iconLabel = model.productIconLabel();
    item.applicable = preset.productId() == current.presetClass();
    item.isNew = preset.hasNewFlag();
    // Without the check for an empty uuid, a preset that has none would count as loaded whenever
    // the control's uuid was empty too.
    if (!simplified && !preset.uuid().isEmpty()) {
        if (NuxDeviceControl* control = current.deviceControl())
            item.loaded = preset.uuid() == control->presetUuid();
    }

    const Json& map = preset.map();
    item.loadable = PresetMap::isPresetLoadable(current, map);
    // Judged by the preset's own model: with 7 channels, 0 to 6 pass and 7 gives none.
    const std::optional<int> channel = intIn(map, "channel", model.channelCount());
    // The reader takes a map without "version" as version 0.
    const std::optional<int> version = json_util::find(map, "version")
                                           ? intIn(map, "version", model.firmwareVersionCount())
                                           : std::optional<int>(0);
    // A preset damaged elsewhere names no amplifier either.
    const bool ampValid = channel && version && ampNameable(map, model, *version);

    // This grey stays when the channel is unusable, the model gives no preset, or its colour list
    // is too short for the channel.
    QColor color(117, 117, 117);
    if (const Preset* first = channel ? model.getPreset(0) : nullptr) {
        const std::vector<QColor> colors = first->channelColorsList();
        if (*channel < int(colors.size())) color = colors[size_t(*channel)];
    }
    item.channelColor = item.loadable ? color : desaturate(color, 0.9);
    // A preset without a version counts as 0 here, so it warns on a current model whose version is
    // not 0.
    item.versionWarning = item.applicable && version && *version != current.productVersion();
    // The loadable flag goes in as build()'s "applicable", so a preset of the right class that
    // cannot be read is dimmed as well.
    item.effects = PresetEffectPreview::build(map, model, item.loadable, ampValid);
    return item;
}

QRect PresetItem::menuButtonRect(const QRect& row) {
    // QRect::right() is the last pixel inside the row, hence the + 1. A row from 0 with width 300
    // has right() 299, so the button covers 252 to 299.
    return QRect(row.right() - menuButtonWidth + 1, row.top(), menuButtonWidth, row.height());
}

void PresetItem::paintIconLabel(QPainter& painter, const QRectF& box, const QString& label,
                                const QColor& color) {
    const QStringList parts = label.split(QLatin1Char('|'));
    QFont f = painter.font();
    f.setPixelSize(14);
    f.setBold(false);
    const QFontMetricsF fm(f);
    // The column at its natural size, then scaled down to fit the box's width.
    qreal width = 36, height = 0;
    for (const QString& part : parts) {
        if (part == QLatin1String("-")) {
            height += 4;
        } else {
            width = std::max(width, fm.horizontalAdvance(part));
            height += fm.height();
        }
    }
    // The cap of 1.0 means a label is shrunk but not enlarged. A column 60 wide and 30 high in a
    // box of 39 by 39 gives min(1, 0.65, 1.3) = 0.65. The lower bound on height keeps the division
    // away from zero.
    const qreal scale = std::min({1.0, box.width() / width, box.height() / std::max(1.0, height)});
    painter.save();
    // With the origin at the box's centre, scaling keeps the column centred, and drawing starts at
    // minus half its height.
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.setFont(f);
    painter.setPen(color);
    qreal y = -height / 2;
    for (const QString& part : parts) {
        if (part == QLatin1String("-")) {
            // The 2 pixel line sits in a 4 pixel band, the same 4 the measuring loop added; the
            // two loops must agree or the column drifts off centre.
            painter.fillRect(QRectF(-18, y + 1, 36, 2), color);
            y += 4;
        } else {
            painter.drawText(QRectF(-width / 2, y, width, fm.height()), Qt::AlignCenter, part);
            y += fm.height();
        }
    }
    painter.restore();
}

void PresetItem::paint(QPainter& painter, const QRect& row, bool hovered) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The loaded fill wins over the hover tint, and rows that cannot be loaded get no tint.
    if (loaded)
        painter.fillRect(row, loadedFill);
    else if (hovered && enabled())
        painter.fillRect(row, QColor(255, 255, 255, 14));

    const QRectF box(row.left() + boxLeft, row.top() + (row.height() - boxSize) / 2.0, boxSize,
                     boxSize);
    painter.setPen(QPen(channelColor, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 1.5 pen width, so the stroke stays inside the box.
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    paintIconLabel(painter, box.adjusted(3, 3, -3, -3), iconLabel, channelColor);
    if (isNew) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x21, 0x96, 0xF3));
        painter.drawEllipse(box.center() + QPointF(22, -20), 8, 8);
    }
    if (versionWarning) {
        // Subtracting half the icon's size of 20 puts its centre 18 right of and 15 below the
        // box's centre.
        MaterialIcons::paint(painter,
                             QRectF(box.center() + QPointF(18 - 10, 15 - 10), QSizeF(20, 20)),
                             MaterialIcons::warning, QColor(0xFF, 0xC1, 0x07));
    }

    const int textLeft = int(box.right()) + 16;
    // A simplified row has no menu button, so its text may run on to 8 pixels before the right
    // edge.
    const int textRight = simplified ? row.right() - 8 : menuButtonRect(row).left() - 4;
    QFont title = painter.font();
    title.setPixelSize(16);
    painter.setFont(title);
    painter.setPen(enabled() ? QColor(Qt::white) : kGreyTitle);
    // On a very narrow row the width would turn negative; it is held at 0.
    const QRect titleRect(textLeft, row.top() + 10, std::max(0, textRight - textLeft), 22);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(title).elidedText(name, Qt::ElideRight, titleRect.width()));
    PresetEffectPreview::paint(painter, QRect(textLeft, row.top() + 34, titleRect.width(), 20),
                               effects);

    if (!simplified) {
        const QRect menu = menuButtonRect(row);
        MaterialIcons::paint(painter, QRectF(menu.center() - QPointF(12, 12), QSizeF(24, 24)),
                             MaterialIcons::moreVert, QColor(Qt::white));
    }
    painter.restore();
}
