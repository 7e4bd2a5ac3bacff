#include "UI/widgets/presets/SlotIcon.h"

#include <QPainter>

#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "bluetooth/devices/ProcessorInfo.h"

namespace {

char32_t standardGlyph(const QString& name) {
    if (name == QLatin1String("waves")) return 0xE176;
    if (name == QLatin1String("blur_linear")) return 0xE3A2;
    if (name == QLatin1String("blur_on")) return 0xE3A5;
    return 0xE429;  // tune
}

}  // namespace

void paintSlotIcon(QPainter& painter, const QRectF& rect, const ProcessorInfo& info,
                   const QColor& color) {
    if (info.iconCodePoint != 0 && !TonewellIcons::resourcePath(info.iconCodePoint).isEmpty())
        TonewellIcons::paint(painter, rect, info.iconCodePoint, color);
    else
        MaterialIcons::paint(painter, rect, standardGlyph(info.standardIcon), color);
}
