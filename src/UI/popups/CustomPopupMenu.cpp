/*
 * Draws a popup menu as a widget laid over the whole window, along with the button that opens it.
 * The button builds its entries when pressed, and showMenu creates the route, which makes a row
 * per entry, measures the widest and gets its place from layoutPopupMenu. One clock then drives
 * the drawing: applyProgress turns it into the part of the menu shown and gives each row an
 * opacity and a clip. Closing hands the value on first, then runs the clock back until
 * animationDone deletes the route. The rows must exist before the first layout, which needs their
 * widest width.
 */
#include "UI/popups/CustomPopupMenu.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/TextContrast.h"
#include "UI/widgets/ValueAnimation.h"
#include "UI/widgets/common/DragScroll.h"

namespace customPopupMenu {

namespace {

constexpr int kScreenMargin = 8;
// The menu's width is a whole number of these steps, from 2 (112) to 5 (280), unless the window is
// too narrow for that.
constexpr int kWidthStep = 56;
constexpr int kMinWidth = 2 * kWidthStep;
constexpr int kMaxWidth = 5 * kWidthStep;
constexpr int kItemInset = 8;
constexpr int kItemBaseline = 28;
constexpr int kDividerIndent = 6;
constexpr int kDividerEndIndent = 4;
// Closing runs the route's clock back through the interval 0 to this: what is drawn
// stays whole while the clock passes its last third.
constexpr double kCloseIntervalEnd = 2.0 / 3.0;

QFont itemFont() {
    QFont f = QApplication::font();
    f.setPixelSize(16);
    f.setWeight(QFont::Medium);
    return f;
}

QFont dividerFont() {
    QFont f = QApplication::font();
    f.setPixelSize(11);
    return f;
}

}  // namespace

PopupMenuEntry PopupMenuEntry::item(int value, QString text, std::optional<QColor> background) {
    PopupMenuEntry e;
    e.kind = Kind::item;
    e.value = value;
    e.text = std::move(text);
    e.background = background;
    return e;
}

PopupMenuEntry PopupMenuEntry::divider(QString label, QColor color) {
    PopupMenuEntry e;
    e.kind = Kind::divider;
    e.text = std::move(label);
    e.color = color;
    return e;
}

// Works from the entries alone and touches no widget, so the rows must be exactly as high as
// PopupMenuEntry::height() says, or the offsets here no longer match what is on screen.
PopupMenuGeometry layoutPopupMenu(const QSize& overlay, const QRect& buttonRect,
                                  const PopupMenuEntries& entries, std::optional<int> initialValue,
                                  int widestEntry) {
    PopupMenuGeometry g;
    // Offsets: the middle of the initial entry, and the list scrolled so that half of
    // the entry above it shows at the top.
    int y = 0;
    // With a divider (16) and two items (48 each), the second item being the initial one, y is 64
    // when it is reached: its middle is at 88 and the list scrolls to 64 - 24 = 40. Without a
    // match both offsets stay 0. The first match ends the search.
    for (const PopupMenuEntry& e : entries) {
        if (initialValue && e.represents(*initialValue)) {
            g.selectedOffset = y + e.height() / 2.0;
            g.scrollOffset = int(std::lround(y - e.height() / 2.0));
            break;
        }
        y += e.height();
    }
    int contentHeight = 0;
    for (const PopupMenuEntry& e : entries) contentHeight += e.height();

    const int W = overlay.width();
    const int H = overlay.height();
    // Rounded up to the next step: a widest entry of 130 takes 3 steps, so 168. The max with 1
    // keeps an empty measure from giving zero steps.
    int w = int(std::ceil(double(std::max(widestEntry, 1)) / kWidthStep)) * kWidthStep;
    w = std::clamp(w, kMinWidth, kMaxWidth);
    // The window's margins win over kMinWidth: in a window 100 wide the menu is 84. The outer max
    // keeps the size from going negative in a window smaller than its two margins.
    w = std::max(0, std::min(w, W - 2 * kScreenMargin));
    const int h = std::max(0, std::min(contentHeight, H - 2 * kScreenMargin));
    // A list that fits ends up at 0 here, and so does an initial entry at the very top, whose
    // wanted offset is negative. A longer list stops where its last entry meets the bottom.
    g.scrollOffset = std::clamp(g.scrollOffset, 0, std::max(0, contentHeight - h));

    const int left = buttonRect.left();
    const int top = buttonRect.top();
    // QRect::right() and bottom() are the last pixel inside the rectangle, hence the + 1. These
    // two are distances from the window's far edges, not coordinates.
    const int right = W - (buttonRect.right() + 1);
    const int bottom = H - (buttonRect.bottom() + 1);

    int x = left;
    // A button nearer the right edge lines up the right edges.
    if (left > right) x = W - right - w;
    // Since w leaves room for both margins, moving the menu in from the right edge cannot push it
    // back over the left one.
    if (x < kScreenMargin) x = kScreenMargin;
    if (x + w > W - kScreenMargin) x = W - w - kScreenMargin;

    // The first two terms are the button's vertical middle: for a button 40 high at 280 in a
    // window of 600, 280 + (600 - 280 - 280) / 2 = 300. Taking off selectedOffset puts the entry's
    // middle there. The scroll offset can be left out: a list long enough to scroll fills the
    // height between the margins, so the two checks below set its top to 8 whatever comes out
    // here.
    double yy = top + (H - top - bottom) / 2.0 - g.selectedOffset;
    if (yy < kScreenMargin) yy = kScreenMargin;
    if (yy + h > H - kScreenMargin) yy = H - h - kScreenMargin;
    g.menu = QRect(x, int(std::lround(yy)), w, h);
    return g;
}

// ---- rows -----------------------------------------------------------------------------

void PopupMenuRow::setReveal(double opacity, std::optional<QRect> shown) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    // Each tick of the animation calls this for every row, so a row whose look has not changed
    // skips the repaint.
    if (opacity == _opacity && shown == _shown) return;
    _opacity = opacity;
    _shown = shown;
    update();
}

// The clip and opacity stay on the painter for the rest of the paint event, so a row calls this
// before it draws anything and stops when it gets false.
bool PopupMenuRow::beginReveal(QPainter& p) const {
    if (_opacity <= 0.0) return false;
    if (_shown) {
        const QRect part = _shown->intersected(rect());
        if (part.isEmpty()) return false;
        p.setClipRect(part);
    }
    p.setOpacity(_opacity);
    return true;
}

// ---- item -----------------------------------------------------------------------------

PopupMenuItem::PopupMenuItem(const PopupMenuEntry& entry, bool highlighted, QWidget* parent)
    : PopupMenuRow(parent), _entry(entry), _highlighted(highlighted) {
    setFixedHeight(PopupMenuEntry::itemHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(entry.text);
    setFont(itemFont());
}

QColor PopupMenuItem::fillColor() const {
    return _entry.background.value_or(AppColors::popupMenuBackground);
}

QSize PopupMenuItem::sizeHint() const {
    // The natural width, before any limit. The route takes the largest of these over its rows as
    // the widest entry.
    return {QFontMetrics(font()).horizontalAdvance(_entry.text) + 2 * kItemInset,
            PopupMenuEntry::itemHeight};
}

void PopupMenuItem::setMarked(bool on) {
    if (_marked == on) return;
    _marked = on;
    update();
}

void PopupMenuItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The selected entry is in its colour exactly (the selector's highlight).
    if (!beginReveal(p)) return;
    p.fillRect(rect(), fillColor());
    p.setPen(AppColors::white);
    const QFontMetrics fm(font());
    // The menu stops growing at kMaxWidth, so a long text may have less room than it asks for, at
    // most 280 - 16 = 264.
    const QString text = fm.elidedText(_entry.text, Qt::ElideRight, width() - 2 * kItemInset);
    p.drawText(QPointF(kItemInset, kItemBaseline), text);
    if (_marked) FocusMark::paint(p, rect());
}

void PopupMenuItem::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the row chooses nothing, so a press can be taken back by moving off before
    // letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        handleTap();
}

// ---- divider ----------------------------------------------------------------------------

PopupMenuDivider::PopupMenuDivider(const PopupMenuEntry& entry, QWidget* parent)
    : PopupMenuRow(parent),
      _entry(entry),
      // The category's name in its colour, made readable on the menu where it is not.
      _textColor(text_contrast::readableOn(entry.color, AppColors::popupMenuBackground)) {
    setFixedHeight(PopupMenuEntry::dividerHeight);
    setFont(dividerFont());
}

QSize PopupMenuDivider::sizeHint() const {
    // The 40 extra leave 20 on each side of the label: 6 and 4 of indent and a line of 10, so the
    // lines stay visible even when this divider is the widest entry.
    return {QFontMetrics(font()).horizontalAdvance(_entry.text) + 40,
            PopupMenuEntry::dividerHeight};
}

void PopupMenuDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!beginReveal(p)) return;
    p.fillRect(rect(), AppColors::popupMenuBackground);
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(_entry.text);
    // Both lines share the free width, each with the indent outside and the end indent
    // next to the label.
    const int free = std::max(0, width() - textWidth);
    // In a row 168 wide with a label of 60, 108 are free and each line gets 54 - 10 = 44. The
    // label then starts at 54 and the second line runs from 118 to 162, 6 short of the edge. A
    // label wider than the row gets no lines.
    const int line = std::max(0, free / 2 - kDividerIndent - kDividerEndIndent);
    const int mid = height() / 2;
    p.fillRect(QRect(kDividerIndent, mid, line, 1), _entry.color);
    const int textX = kDividerIndent + line + kDividerEndIndent;
    p.setPen(_textColor);
    p.drawText(QRect(textX, 0, textWidth, height()), Qt::AlignCenter, _entry.text);
    p.fillRect(QRect(textX + textWidth + kDividerEndIndent, mid, line, 1), _entry.color);
}

// ---- route --------------------------------------------------------------------------------

PopupMenuRoute::PopupMenuRoute(QWidget* overlay, const QRect& buttonRect, PopupMenuEntries entries,
                               std::optional<int> initialValue,
                               std::function<void(std::optional<int>)> onClosed)
    : QWidget(overlay),
      _overlay(overlay),
      _buttonRect(buttonRect),
      _entries(std::move(entries)),
      _initial(initialValue),
      _onClosed(std::move(onClosed)) {
    setObjectName(QStringLiteral("PopupMenuRoute"));
    setAccessibleName(QStringLiteral("Dismiss"));
    setFocusPolicy(Qt::StrongFocus);
    // Its mark is on the item the keyboard stands on.
    FocusMark::setPaintsOwnMark(this);
    // This acts on QWidget's own close(). The close(value) of this class ends in hide() and
    // deleteLater() instead, once the fade is over.
    setAttribute(Qt::WA_DeleteOnClose);

    _frame = new QWidget(this);
    _frame->setObjectName(QStringLiteral("PopupMenu"));
    _frame->setAccessibleName(QString());
    auto* frameLayout = new QVBoxLayout(_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(_frame);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    // A long list scrolls with a drag, a press that does not move still chooses.
    DragScroll::install(_scroll);
    frameLayout->addWidget(_scroll);

    // Made without a parent, as setWidget below hands it to the scroll area, which then owns it
    // and the rows in it.
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const PopupMenuEntry& e : _entries) {
        PopupMenuRow* row = nullptr;
        if (e.kind == PopupMenuEntry::Kind::item) {
            auto* item = new PopupMenuItem(e, _initial && e.represents(*_initial), list);
            connect(item, &PopupMenuItem::tapped, this, [this](int v) { close(v); });
            // The first item is taken as a fallback and gives way to the highlighted one. A menu
            // of dividers alone leaves _current at -1.
            if (item->isHighlighted() || _current < 0) _current = int(_items.size());
            _items.append(item);
            row = item;
        } else {
            row = new PopupMenuDivider(e, list);
        }
        _widest = std::max(_widest, row->sizeHint().width());
        column->addWidget(row);
        _rows.push_back(row);
    }
    // Takes up spare height below the rows, so they stay packed from the top as the layout's
    // offsets assume.
    column->addStretch(1);
    _scroll->setWidget(list);
    // Every row paints its own colour; what the list and the viewport would fill in
    // would show the whole menu at once while it opens.
    list->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);

    overlay->installEventFilter(this);
    _animation = std::make_unique<ValueAnimation>(
        0.0, openMs,
        [this](double c) { applyProgress(_closed ? std::min(1.0, c / kCloseIntervalEnd) : c); },
        [this] { animationDone(); });
    // Kept linear because applyProgress and entryOpacity cut their own intervals out of the clock.
    _animation->setCurve([](double t) { return t; });
    // Must come before relayout, which draws with the current progress: the member starts at 1,
    // which would show the menu whole at first.
    _progress = 0.0;
    relayout();
    // Set once here, after relayout has worked out the offset. Later layouts leave the scroll
    // position as the user has it.
    _scroll->verticalScrollBar()->setValue(_geometry.scrollOffset);
    _animation->animateTo(1.0);
    show();
    raise();
    // Closing gives the focus back to where it was (the menu's button).
    _returnFocus = QApplication::focusWidget();
    setFocus(Qt::PopupFocusReason);
    setCurrent(_current, FocusMark::shown(this));
}

PopupMenuRoute::~PopupMenuRoute() {
    // The pointers are weak because the button or one of its parents may be destroyed while the
    // menu is still there.
    for (const QPointer<QWidget>& w : _watched)
        if (w) w->removeEventFilter(this);
}

// A widget gets no move event when only its parent moves, so the whole chain up to the overlay is
// watched. The overlay itself is left out, as the constructor already watches it.
void PopupMenuRoute::followButton(QWidget* button) {
    _button = button;
    for (QWidget* w = button; w && w != _overlay; w = w->parentWidget()) {
        w->installEventFilter(this);
        _watched.append(w);
    }
}

void PopupMenuRoute::relayout() {
    if (!_overlay) return;
    // Without a followed button, the rectangle given to the constructor stays in use.
    if (_button) _buttonRect = QRect(_button->mapTo(_overlay, QPoint(0, 0)), _button->size());
    setGeometry(_overlay->rect());
    _geometry = layoutPopupMenu(_overlay->size(), _buttonRect, _entries, _initial, _widest);
    _frame->setGeometry(_geometry.menu);
    // The shown part and the rows' clips derive from the menu's rectangle, so they are worked out
    // again even though the progress is the same.
    applyProgress(_progress);
}

// With 2 entries the unit is 1 / 3.5, about 0.286: entry 0 fades in from 0.286 to 0.714 and entry
// 1 from 0.571 to 1. At progress 0.5 the first is at half and the second still at 0. The last line
// returns exactly 1 at the end, so rounding cannot leave the last entry slightly transparent.
double PopupMenuRoute::entryOpacity(int i) const {
    const double unit = 1.0 / (double(_entries.size()) + 1.5);
    const double menu = std::min(1.0, 3 * _progress);
    const double entry = std::clamp((_progress - (i + 1) * unit) / (1.5 * unit), 0.0, 1.0);
    return _progress >= 1.0 ? 1.0 : menu * entry;
}

// With 2 items in a menu of 168 by 96, progress 0.2 gives 0.7 of the width and 0.35 of the height,
// so 118 by 34 pixels. The right edge is held and the left one moves out. _geometry must be up to
// date when this runs.
void PopupMenuRoute::applyProgress(double t) {
    _progress = std::clamp(t, 0.0, 1.0);
    const QRect full = _geometry.menu;
    const double unit = 1.0 / (double(_entries.size()) + 1.5);
    const double widthPart = std::min(1.0, _progress / unit);
    const double heightPart = std::min(1.0, _progress / (double(_entries.size()) * unit));
    // At least one pixel: an empty mask would show the whole menu.
    const int w = std::max(1, int(std::ceil(full.width() * widthPart)));
    const int h = std::max(1, int(std::ceil(full.height() * heightPart)));
    _shown = QRect(full.right() - w + 1, full.top(), w, h);
    // Once done, the rows draw whole again.
    const bool done = _progress >= 1.0;
    for (size_t i = 0; i < _rows.size(); ++i) {
        PopupMenuRow* row = _rows[i];
        std::optional<QRect> shown;
        if (!done) shown = QRect(row->mapFrom(this, _shown.topLeft()), _shown.size());
        row->setReveal(entryOpacity(int(i)), shown);
    }
    update();
}

int PopupMenuRoute::scrollOffset() const {
    return _scroll->verticalScrollBar()->value();
}

QList<PopupMenuItem*> PopupMenuRoute::items() const {
    return _scroll->widget()->findChildren<PopupMenuItem*>();
}

QList<PopupMenuDivider*> PopupMenuRoute::dividers() const {
    return _scroll->widget()->findChildren<PopupMenuDivider*>();
}

PopupMenuItem* PopupMenuRoute::item(int value) const {
    for (PopupMenuItem* i : items())
        if (i->value() == value) return i;
    return nullptr;
}

PopupMenuItem* PopupMenuRoute::currentItem() const {
    return _current >= 0 && _current < _items.size() ? _items[_current] : nullptr;
}

// Out of range indexes stop at the first or last item, so the arrow and page keys do not wrap
// around. The list scrolls only for a marked item, so the constructor's unmarked call leaves the
// initial scroll offset alone.
void PopupMenuRoute::setCurrent(int index, bool marked) {
    if (_items.isEmpty()) return;
    _current = std::clamp(index, 0, int(_items.size()) - 1);
    for (int i = 0; i < _items.size(); ++i) _items[i]->setMarked(marked && i == _current);
    if (marked) _scroll->ensureWidgetVisible(_items[_current], 0, 0);
}

void PopupMenuRoute::moveCurrent(int step) {
    setCurrent(_current + step, true);
}

bool PopupMenuRoute::focusNextPrevChild(bool next) {
    // Tab walks the items; the focus stays in the open menu.
    moveCurrent(next ? 1 : -1);
    return true;
}

// The first call wins and later ones do nothing, so the callback gets one answer. Closing at
// progress 0.6 starts the clock at 0.4, which the closing interval maps back to 0.6: nothing
// jumps, and the fade takes about 120 ms instead of 300.
void PopupMenuRoute::close(std::optional<int> value) {
    if (_closed) return;
    // A menu still opening closes from where it stands; a whole one first stays whole.
    const double from = _progress >= 1.0 ? 1.0 : _progress * kCloseIntervalEnd;
    // Set before the animation is touched, because its callback reads this flag to tell which way
    // to map the clock.
    _closed = true;
    // While it fades, clicks reach what lies under it (its button opens it again), and
    // the keys go back to where they were.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Focus that has already moved elsewhere in the meantime is not pulled back.
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    setFocusPolicy(Qt::NoFocus);
    if (focused) {
        if (_returnFocus)
            _returnFocus->setFocus(Qt::PopupFocusReason);
        else
            clearFocus();
    }
    for (PopupMenuItem* item : std::as_const(_items)) item->setMarked(false);
    _animation->setValue(from);
    _animation->setDuration(qint64(std::ceil(closeMs * from)));
    _animation->animateTo(0.0);
    // The choice is handed on at once, not when the menu is gone.
    if (auto done = std::move(_onClosed)) done(value);
}

// Also reached at the end of opening, when there is nothing to do. The deletion is deferred
// because this runs inside a callback of the animation the route owns.
void PopupMenuRoute::animationDone() {
    if (!_closed) return;
    hide();
    deleteLater();
}

void PopupMenuRoute::mousePressEvent(QMouseEvent* event) {
    if (_closed) {
        event->ignore();
        return;
    }
    // A press that no child takes travels up to here as well, so being called does not yet mean
    // the press was outside the menu.
    if (!_frame->geometry().contains(event->position().toPoint())) close(std::nullopt);
}

void PopupMenuRoute::keyPressEvent(QKeyEvent* event) {
    if (_closed) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Counted in item heights, dividers aside: a viewport of 300 moves by 6 items, and one lower
    // than an item still moves by 1.
    const int page = std::max(1, _scroll->viewport()->height() / PopupMenuEntry::itemHeight);
    switch (event->key()) {
        case Qt::Key_Escape:
            close(std::nullopt);
            return;
        case Qt::Key_Up:
            moveCurrent(-1);
            return;
        case Qt::Key_Down:
            moveCurrent(1);
            return;
        case Qt::Key_PageUp:
            moveCurrent(-page);
            return;
        case Qt::Key_PageDown:
            moveCurrent(page);
            return;
        case Qt::Key_Home:
            setCurrent(0, true);
            return;
        case Qt::Key_End:
            setCurrent(int(_items.size()) - 1, true);
            return;
        default:
            break;
    }
    // The key is used up even when there is no item to choose.
    if (FocusMark::isPressKey(*event)) {
        if (PopupMenuItem* item = currentItem()) item->handleTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopupMenuRoute::paintEvent(QPaintEvent*) {
    // The raised surface: a soft shadow under the menu.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect m = _shown;
    if (m.isEmpty() || _progress <= 0.0) return;
    // It fades with the menu.
    p.setOpacity(std::min(1.0, 3 * _progress));
    // Four translucent layers overlap, so the shadow is darkest next to the menu and thins
    // outwards. Each is shifted down by 2: the largest reaches 4 out at the sides, 2 above and 6
    // below. The rows are children and paint over the middle.
    for (int i = 1; i <= 4; ++i) p.fillRect(m.adjusted(-i, -i + 2, i, i + 2), QColor(0, 0, 0, 28));
}

// A resize of the overlay always needs a new layout. An event from the button's chain needs one
// only if the button really ended up elsewhere in the overlay. The events are watched, not
// consumed.
bool PopupMenuRoute::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == _overlay && type == QEvent::Resize) {
        relayout();
    } else if (watched != _overlay && (type == QEvent::Move || type == QEvent::Resize)) {
        const QRect now =
            _button ? QRect(_button->mapTo(_overlay, QPoint(0, 0)), _button->size()) : _buttonRect;
        if (now != _buttonRect) relayout();
    }
    return QWidget::eventFilter(watched, event);
}

// When it returns nullptr, onClosed is never called. The menu belongs to the window and deletes
// itself after closing, so a caller that keeps the pointer should hold it in a QPointer.
PopupMenuRoute* showMenu(QWidget* context, const QRect& buttonRect, PopupMenuEntries entries,
                         std::optional<int> initialValue,
                         std::function<void(std::optional<int>)> onClosed) {
    if (!context || entries.empty()) return nullptr;
    return new PopupMenuRoute(context->window(), buttonRect, std::move(entries), initialValue,
                              std::move(onClosed));
}

// ---- button -------------------------------------------------------------------------------

namespace {

// The button as assistive technology sees it: a button named by its owner that opens
// the menu, or nothing at all while it is hidden.
class PopupMenuButtonAccessible : public QAccessibleWidget {
public:
    explicit PopupMenuButtonAccessible(PopupMenuButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}
    PopupMenuButton* button() const { return static_cast<PopupMenuButton*>(widget()); }
    bool hidden() const { return button()->isHiddenFromAccessibility(); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (hidden()) s.invisible = true;
        s.hasPopup = !hidden();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return hidden() ? QString() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return hidden() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return hidden() ? nullptr : QAccessibleWidget::child(index);
    }
    QStringList actionNames() const override {
        return hidden() ? QStringList() : QStringList{pressAction()};
    }
    void doAction(const QString& action) override {
        // The checks are repeated here because an action can be asked for by name without looking
        // at actionNames first.
        if (!hidden() && action == pressAction() && button()->isEnabled())
            button()->showButtonMenu();
    }
};

// Qt offers the factory class names with their namespace, so the string must follow any renaming.
// Returning nullptr leaves the object to other factories.
QAccessibleInterface* popupMenuButtonAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("customPopupMenu::PopupMenuButton")) return nullptr;
    return new PopupMenuButtonAccessible(static_cast<PopupMenuButton*>(object));
}

}  // namespace

PopupMenuButton::PopupMenuButton(QWidget* parent) : QWidget(parent) {
    // A static local runs this once, with the first button made. The comma supplies a value, since
    // installFactory returns none.
    static const bool accessible = (QAccessible::installFactory(popupMenuButtonAccessible), true);
    (void)accessible;
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab like every other control; a click leaves no mark.
    setFocusPolicy(Qt::TabFocus);
}

// The old content is deleted, so a caller must not keep using it. Null leaves the button empty.
void PopupMenuButton::setContent(QWidget* content) {
    if (_content == content) return;
    delete _content;
    _content = content;
    if (content) _layout->addWidget(content);
}

PopupMenuRoute* PopupMenuButton::showButtonMenu() {
    if (!_builder) return nullptr;
    QWidget* overlay = window();
    const QRect r(mapTo(overlay, QPoint(0, 0)), size());
    PopupMenuEntries entries = _builder();
    // The menu belongs to the window and can outlive the button, so the callback checks that the
    // button is still there. Closing without a choice emits nothing.
    QPointer<PopupMenuButton> self(this);
    _open = showMenu(this, r, std::move(entries), _initial, [self](std::optional<int> v) {
        if (self && v) Q_EMIT self->selected(*v);
    });
    if (_open) _open->followButton(this);
    return _open;
}

void PopupMenuButton::keyPressEvent(QKeyEvent* event) {
    // Down with Ctrl, Shift or Meta is not taken and goes on to the base class. The keypad flag is
    // let through because arrow keys may carry it.
    const bool down = event->key() == Qt::Key_Down &&
                      (event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == 0;
    if (FocusMark::isPressKey(*event) || down) {
        // A held key opens one menu, not one per repeat. The repeats are still accepted, so they
        // do not reach the parent.
        if (!event->isAutoRepeat()) showButtonMenu();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopupMenuButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showButtonMenu();
}

}  // namespace customPopupMenu
