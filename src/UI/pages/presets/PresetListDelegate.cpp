/*
 * Sizes and draws each row of the preset list. Both sizeHint() and paint() ask the view's model
 * what kind of row an index is and switch on the answer, so a new kind needs a case in both. No
 * drag state is kept here: the view's current drag is read at every call and decides which row is
 * faded, which target is lit and what the placeholder shows. Until setState() has given a device,
 * preset rows get no height and draw nothing.
 */
#include "UI/pages/presets/PresetListDelegate.h"

#include <QPainter>

#include "UI/pages/presets/PresetGlyphs.h"
#include "UI/pages/presets/PresetTreeView.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/presets/PresetItem.h"
#include "bluetooth/devices/NuxDevice.h"
#include "platform/StoredPreset.h"

using Kind = PresetTreeModel::Kind;

// The view is also the QObject parent, so it owns the delegate; _view is used without a null
// check.
PresetListDelegate::PresetListDelegate(PresetTreeView* view)
    : QStyledItemDelegate(view), _view(view) {}

QSize PresetListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const PresetTreeModel* m = _view->presetModel();
    const bool simplified = _view->simplified();
    switch (m->kind(index)) {
        case Kind::Category:
            return {0, categoryHeight};
        case Kind::Preset: {
            const StoredPreset* p = m->presetAt(index);
            if (!p || !_device) return {0, 0};
            // The height is decided by comparing product ids, while paint() asks
            // PresetItem::hiddenBy(). The two have to agree, or a hidden row leaves a gap and a
            // shown one gets no room.
            const bool applicable = p->productId() == _device->presetClass();
            return {0, (_hide && !applicable) ? 0 : PresetItem::rowHeight};
        }
        case Kind::EndTarget:
            if (simplified) return {0, 0};
            // A valid parent means the target closes a category and is a 12 pixel strip; the one
            // after the last category has no parent and is 60 high.
            return {0, index.parent().isValid() ? rowEndTargetHeight : listEndTargetHeight};
        case Kind::Placeholder:
            // The placeholder is as high as the row being dragged, so the gap it opens shows the
            // room that row would take.
            if (const auto& d = _view->drag(); d && d->what == Kind::Category)
                return {0, categoryHeight};
            return {0, PresetItem::rowHeight};
        case Kind::None:
            break;
    }
    return {0, 0};
}

void PresetListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const PresetTreeModel* m = _view->presetModel();
    const QRect r = option.rect;
    if (r.height() <= 0) return;
    // While a drag runs, the placeholder and the target marks show where the pointer is, so hover
    // is switched off.
    const bool hovered = (option.state & QStyle::State_MouseOver) && !_view->isDragging();
    switch (m->kind(index)) {
        case Kind::Category:
            paintCategory(*painter, r, index, hovered);
            return;
        case Kind::Preset: {
            const StoredPreset* p = m->presetAt(index);
            if (!p || !_device) return;
            const PresetItem item = PresetItem::build(*p, *_device, _view->simplified());
            if (item.hiddenBy(_hide)) return;
            const auto& d = _view->drag();
            // Compared by address, not by name: the drag and the model share the same object, so
            // another preset with an equal name does not fade.
            const bool dragged = d && d->what == Kind::Preset && d->preset.get() == p;
            painter->save();
            if (dragged) painter->setOpacity(0.4);
            item.paint(*painter, r, hovered);
            painter->restore();
            return;
        }
        case Kind::Placeholder:
            paintPlaceholder(*painter, r);
            return;
        case Kind::EndTarget: {
            // The target under a dragged row or category shows itself.
            const auto& d = _view->drag();
            if (d && d->targetIsEnd && !index.parent().isValid() && d->what == Kind::Category)
                painter->fillRect(r, QColor(255, 255, 255, 10));
            return;
        }
        case Kind::None:
            return;
    }
}

void PresetListDelegate::paintCategory(QPainter& p, const QRect& r, const QModelIndex& index,
                                       bool hovered) const {
    const PresetTreeModel* m = _view->presetModel();
    const auto& d = _view->drag();
    const int category = m->categoryOf(index);
    p.save();
    // Set before anything is drawn, so that title, arrow and menu icon fade together; restore() at
    // the end takes it back.
    if (d && d->what == Kind::Category && d->category == category) p.setOpacity(0.4);
    if (hovered) p.fillRect(r, QColor(255, 255, 255, 14));
    // A collapsed category a dragged row would go into.
    if (d && d->what == Kind::Preset && d->targetIsEnd && d->targetCategory == category &&
        !_view->isExpanded(index)) {
        p.setPen(QPen(AppColors::blue, 2));
        // The pen is 2 wide and centred on the outline, so the inset keeps the whole stroke inside
        // the row.
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    const bool simplified = _view->simplified();
    // Without a menu button this is an empty rect just past the right edge, which lets the arrow
    // take its place. For a row at 0 that is 400 wide, menu.left() is 400, the arrow covers 360 to
    // 399 and the text gets 16 to 359.
    const QRect menu =
        simplified ? QRect(r.right() + 1, r.top(), 0, r.height()) : PresetTreeView::menuRect(r);
    const QRect arrow(menu.left() - 40, r.top(), 40, r.height());
    QFont f = p.font();
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(Qt::white);
    // A row too narrow for the arrow and the margin would give a negative width; 0 leaves the
    // title no room instead.
    const QRect text(r.left() + 16, r.top(), std::max(0, arrow.left() - r.left() - 16), r.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(m->categoryName(category), Qt::ElideRight, text.width()));
    const bool open = _view->isExpanded(index);
    MaterialIcons::paint(p, QRectF(arrow.center() - QPointF(12, 12), QSizeF(24, 24)),
                         open ? MaterialIcons::keyboardArrowUp : MaterialIcons::keyboardArrowDown,
                         AppColors::white);
    if (!simplified)
        MaterialIcons::paint(p, QRectF(menu.center() - QPointF(12, 12), QSizeF(24, 24)),
                             MaterialIcons::moreVert, AppColors::white);
    p.restore();
}

void PresetListDelegate::paintPlaceholder(QPainter& p, const QRect& r) const {
    const auto& d = _view->drag();
    if (!d) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (d->what == Kind::Category) {
        // A blue bar holding a white-outlined add box, at 30 % opacity.
        p.setOpacity(0.3);
        p.fillRect(r.adjusted(0, 2, 0, -2), AppColors::blue);
        // The box is 28 wide around the centre, and the inset of 4 on each side below leaves 20
        // for the add icon.
        const QRectF box(r.center().x() - 14, r.center().y() - 14, 28, 28);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 7, 7);
        MaterialIcons::paint(p, box.adjusted(4, 4, -4, -4), MaterialIcons::add, Qt::white);
    } else {
        // A grey arrow, then the dragged row at 40 % opacity.
        MaterialIcons::paint(p, QRectF(r.left() + 4, r.center().y() - 15, 30, 30),
                             PresetGlyphs::arrowRight, QColor(158, 158, 158));
        if (d->preset && _device) {
            p.setOpacity(0.4);
            const PresetItem item = PresetItem::build(*d->preset, *_device, _view->simplified());
            // The arrow ends at 34, so the row starts there and keeps its right edge: it is drawn
            // 34 narrower than in the list.
            item.paint(p, r.adjusted(34, 0, 0, 0), false);
        }
    }
    p.restore();
}
