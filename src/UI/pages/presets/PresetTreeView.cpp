/*
 * Turns mouse and key input on the preset list into clicks, menus and drags, and reports them as
 * signals; the library is not changed here. A press is remembered and handed to _hold, which
 * either calls onHold() to start a drag or lets the release count as a click. While _drag is set,
 * each move updates the target and the model's placeholder, and endDrag() clears both before it
 * reports the drop. Keys go through the same click() as the mouse. The mouse handlers do not call
 * QTreeView's own, so expanding is done by click() alone.
 */
#include "UI/pages/presets/PresetTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "UI/theme/FocusMark.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/presets/PresetItem.h"
#include "platform/StoredPreset.h"

using Kind = PresetTreeModel::Kind;

PresetTreeView::PresetTreeView(QWidget* parent) : QTreeView(parent), _hold([this] { onHold(); }) {
    setObjectName(QStringLiteral("PresetTreeView"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // Without indentation preset and category rows share the same left edge and width, so
    // menuRect() fits both.
    setIndentation(0);
    // Heights differ by kind, and hidden presets have none, so the view has to ask for each row.
    setUniformRowHeights(false);
    setExpandsOnDoubleClick(false);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    // Moves have to arrive with no button down as well, as mouseMoveEvent() repaints for the
    // hover.
    setMouseTracking(true);
    // Reached with Tab: the arrows move along the rows, Enter or Space does what a click
    // on the row does, the menu key opens the row's menu. The mark is on the row.
    setFocusPolicy(Qt::StrongFocus);
    FocusMark::setPaintsOwnMark(this);
    setAnimated(false);
    viewport()->setAutoFillBackground(false);
    // A press that moves at once scrolls the list; one held still picks a row up.
    DragScroll::install(this);
}

// The delegate draws the category's button here and click() tests the same rect, so the two cannot
// drift apart.
QRect PresetTreeView::menuRect(const QRect& row) {
    return PresetItem::menuButtonRect(row);
}

void PresetTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    _pressed = indexAt(pos);
    _pressPos = pos;
    const Kind k = presetModel()->kind(_pressed);
    // Search results cannot be picked up, because they have no library position to move from. A
    // press on an end target or on empty space can still be released, but click() does nothing for
    // it.
    _hold.press(event->globalPosition(), _draggingAllowed && !presetModel()->searching() &&
                                             (k == Kind::Category || k == Kind::Preset));
    event->accept();
}

// The press is a drag now, never a click.
void PresetTreeView::onHold() {
    if (!_pressed.isValid()) return;
    PresetTreeModel* m = presetModel();
    Drag d;
    d.what = m->kind(_pressed);
    d.category = m->categoryOf(_pressed);
    const QRect r = visualRect(_pressed);
    // The place is taken now, because the placeholder and scrolling will move the row while its
    // image is being dragged.
    d.rowLeft = r.left();
    d.rowWidth = r.width();
    d.pointerY = _pressPos.y();
    if (d.what == Kind::Preset) {
        d.row = m->presetRowOf(_pressed);
        d.preset = m->presetPtr(_pressed);
        d.title = d.preset ? d.preset->name() : QString();
        // The target starts as the row's own place, so it is valid before the pointer has moved.
        d.targetCategory = d.category;
        d.targetRow = d.row;
    } else if (d.what == Kind::Category) {
        d.title = m->categoryName(d.category);
        d.targetCategory = d.category;
    } else {
        return;
    }
    // From here on moves go to updateDrag() and the release to endDrag().
    _drag = d;
    viewport()->update();
}

void PresetTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (_drag) {
        updateDrag(pos);
        event->accept();
        return;
    }
    // A press that moves before the hold is a scroll or a slip, not a drag.
    _hold.move(event->globalPosition());
    viewport()->update();
    event->accept();
}

void PresetTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    // Called for a drag as well, so that the hold is ended whatever the release turns out to be.
    const bool isClick = _hold.release(event->globalPosition());
    if (_drag) {
        // A release far outside is the press taken over by a scroll: nothing is dropped.
        const bool cancelled = !viewport()->rect().adjusted(-1000, -1000, 1000, 1000).contains(pos);
        // Takes the target from the release point itself, as no move need have come since the
        // hold.
        if (!cancelled) updateDrag(pos);
        endDrag(!cancelled);
    } else if (isClick && indexAt(pos) == QModelIndex(_pressed)) {
        // Released before the hold picked it up: a click.
        click(_pressed, pos, event->globalPosition().toPoint());
    }
    event->accept();
}

// Qt sends this in place of the second press; without it the second release would work with the
// state of the first.
void PresetTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click is one more click, not an edit.
    mousePressEvent(event);
}

void PresetTreeView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // Keys and the focus mark work on the current row, so the first focus has to choose one.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    viewport()->update();
}

void PresetTreeView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (current.isValid() && !_drag && (FocusMark::isPressKey(*event) || menuKey)) {
        // The made-up point is what tells click() which part was meant: one pixel from the left
        // edge is the row, the centre of menuRect() its button. For a row 56 high at the top left
        // the first is (1, 27).
        const QRect r = visualRect(current);
        // The press lands where a click would: on the row, or on its menu button.
        const QPoint pos = menuKey ? menuRect(r).center() : QPoint(r.left() + 1, r.center().y());
        if (menuKey && _simplified) return;
        click(current, pos, viewport()->mapToGlobal(pos));
        event->accept();
        return;
    }
    // A category opens with Right and closes with Left the way a click does, so that the
    // list keeps what is open.
    if (current.isValid() && !_drag && presetModel()->kind(current) == Kind::Category &&
        event->modifiers() == Qt::NoModifier &&
        ((event->key() == Qt::Key_Right && !isExpanded(current)) ||
         (event->key() == Qt::Key_Left && isExpanded(current)))) {
        const QRect r = visualRect(current);
        const QPoint pos(r.left() + 1, r.center().y());
        click(current, pos, viewport()->mapToGlobal(pos));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
    // The mark is drawn by paintEvent(), so both the row it left and the row it reached need
    // painting.
    viewport()->update();
}

void PresetTreeView::leaveEvent(QEvent* event) {
    QTreeView::leaveEvent(event);
    viewport()->update();
}

void PresetTreeView::click(const QModelIndex& index, const QPoint& pos, const QPoint& globalPos) {
    PresetTreeModel* m = presetModel();
    const QRect r = visualRect(index);
    const bool onMenu = !_simplified && menuRect(r).contains(pos);
    switch (m->kind(index)) {
        case Kind::Category: {
            const int c = m->categoryOf(index);
            if (onMenu) {
                Q_EMIT categoryMenuRequested(c, globalPos);
                return;
            }
            const bool open = !isExpanded(index);
            // Done before the signal, so a receiver that asks the view already finds the new
            // state.
            setExpanded(index, open);
            Q_EMIT categoryToggled(c, open);
            return;
        }
        case Kind::Preset: {
            // The copy keeps the preset alive while the receivers run, even if one of them
            // refreshes the model.
            auto preset = m->presetPtr(index);
            if (!preset) return;
            if (onMenu)
                Q_EMIT presetMenuRequested(preset, globalPos);
            else
                Q_EMIT presetClicked(preset);
            return;
        }
        default:
            return;
    }
}

// Finds the row under the pointer and moves the target and the placeholder there. The placeholder
// of the last move is still in the tree at that point, which does no harm, because categoryOf()
// and presetRowOf() answer in library positions. Where the pointer gives no usable row, the last
// target stays.
void PresetTreeView::updateDrag(const QPoint& pos) {
    if (!_drag) return;
    PresetTreeModel* m = presetModel();
    _drag->pointerY = pos.y();
    const QModelIndex idx = indexAt(pos);
    const Kind k = m->kind(idx);
    if (_drag->what == Kind::Category) {
        switch (k) {
            case Kind::Category:
                _drag->targetCategory = m->categoryOf(idx);
                _drag->targetIsEnd = false;
                break;
            case Kind::Preset:
            case Kind::EndTarget:
                // Over a category's children a dragged category aims at the place before that
                // category; the end target without a parent means after the last one.
                if (idx.parent().isValid()) {
                    _drag->targetCategory = m->categoryOf(idx);
                    _drag->targetIsEnd = false;
                } else {
                    _drag->targetCategory = m->categoryCount();
                    _drag->targetIsEnd = true;
                }
                break;
            case Kind::None:
                // Empty space below the rows counts as the end of the list, but a pointer above
                // the viewport does not.
                if (pos.y() > 0 && !idx.isValid()) {
                    _drag->targetCategory = m->categoryCount();
                    _drag->targetIsEnd = true;
                }
                break;
            // The placeholder opens under the pointer and pushes the aimed row down. Keeping the
            // target here stops the two from swapping places at every move.
            case Kind::Placeholder:
                break;
        }
        m->setPlaceholder(PresetTreeModel::Placeholder{-1, _drag->targetCategory});
    } else {
        switch (k) {
            case Kind::Preset:
                _drag->targetCategory = m->categoryOf(idx);
                _drag->targetRow = m->presetRowOf(idx);
                _drag->targetIsEnd = false;
                break;
            case Kind::EndTarget:
                // The end target of the whole list is passed over, as a preset has to land inside
                // a category.
                if (idx.parent().isValid()) {
                    _drag->targetCategory = m->categoryOf(idx);
                    // One past the last preset: in a category of 5 the target row is 5.
                    _drag->targetRow = m->presetCount(_drag->targetCategory);
                    _drag->targetIsEnd = true;
                }
                break;
            case Kind::Category:
                // A row dropped on a category's title goes to its end.
                _drag->targetCategory = m->categoryOf(idx);
                // If that category is collapsed, the placeholder goes in as a child the view does
                // not show; the delegate outlines the title instead.
                _drag->targetRow = m->presetCount(_drag->targetCategory);
                _drag->targetIsEnd = true;
                break;
            default:
                break;
        }
        m->setPlaceholder(PresetTreeModel::Placeholder{_drag->targetCategory, _drag->targetRow});
    }
    autoScroll(pos);
    viewport()->update();
}

// Scrolls faster the further the pointer is into the 40 pixel edge or beyond it: at y 10 by 30
// pixels, at y -60 by 100. The scroll bar keeps the value within its range. It runs on moves, so a
// pointer held still does not scroll.
void PresetTreeView::autoScroll(const QPoint& pos) {
    const int edge = 40;
    QScrollBar* bar = verticalScrollBar();
    if (pos.y() < edge)
        bar->setValue(bar->value() - (edge - pos.y()));
    else if (pos.y() > viewport()->height() - edge)
        bar->setValue(bar->value() + (pos.y() - (viewport()->height() - edge)));
}

void PresetTreeView::cancelDrag() {
    // Also stops a press that is still waiting, which would otherwise become a drag later.
    _hold.cancel();
    endDrag(false);
}

void PresetTreeView::endDrag(bool drop) {
    if (!_drag) return;
    // The drag is copied and cleared, and the placeholder removed, before any signal goes out, so
    // a receiver may refresh the model and finds no drag running.
    const Drag d = *_drag;
    _drag.reset();
    presetModel()->setPlaceholder(std::nullopt);
    viewport()->update();
    if (!drop) return;
    if (d.what == Kind::Category) {
        if (d.targetCategory >= 0)
            Q_EMIT categoryDropped(d.category, d.targetCategory, d.targetIsEnd);
    } else if (d.targetCategory >= 0 && d.targetRow >= 0) {
        // Both rows are library positions that count the dragged preset in its old place. A drop
        // on its own place is reported too, with source and target equal.
        Q_EMIT presetDropped(d.row, d.category, d.targetRow, d.targetCategory, d.targetIsEnd);
    }
}

void PresetTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (FocusMark::shown(this) && currentIndex().isValid()) {
        // This painter ends with the block, because a second one may not be active on the viewport
        // at the same time.
        QPainter mark(viewport());
        FocusMark::paint(mark, visualRect(currentIndex()));
    }
    if (!_drag) return;
    // The image that follows the pointer: the name on translucent grey, as wide as the
    // row and shifted 30 to the right.
    QPainter p(viewport());
    // The 56 has to match PresetListDelegate::categoryHeight.
    const int h = _drag->what == Kind::Preset ? PresetItem::rowHeight : 56;
    // Only the height follows the pointer, which stays at the middle: at y 200 a category's image
    // starts at 172.
    const QRect r(_drag->rowLeft + 30, _drag->pointerY - h / 2, _drag->rowWidth, h);
    p.fillRect(r, QColor(127, 127, 127, 127));
    QFont f = p.font();
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, _drag->title);
}
