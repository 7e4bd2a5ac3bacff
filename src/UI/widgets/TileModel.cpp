/*
 * Holds the fixed table of navigation tabs and picks the icon set that draws each one's glyph.
 */
#include "UI/widgets/TileModel.h"

#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"

QIcon TileModel::icon(const QColor& color) const {
    return ownGlyph ? TonewellIcons::icon(glyph, color) : MaterialIcons::icon(glyph, color);
}

void TileModel::prepareIcon() const {
    if (ownGlyph) TonewellIcons::prepare(glyph);
}

const QList<TileModel>& TileModel::tiles() {
    // Each entry's index must equal its position, because callers look tiles up by position.
    static const QList<TileModel> list = {
        {0, QStringLiteral("Editor"), TonewellIcons::editor, true},
        {1, QStringLiteral("Presets"), MaterialIcons::list, false},
        {2, QStringLiteral("Drums"), TonewellIcons::drums, true},
        {3, QStringLiteral("Jam Tracks"), MaterialIcons::queueMusic, false},
        {4, QStringLiteral("Settings"), MaterialIcons::settings, false},
    };
    return list;
}

// An index outside the table gives an empty label, since value() then returns a default tile.
QString TileModel::bottomBarLabel(int index) {
    if (index == 3) return QStringLiteral("JamTracks");
    return tiles().value(index).label;
}
