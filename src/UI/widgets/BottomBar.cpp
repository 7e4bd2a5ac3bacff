/*
 * Divides its width into five items and turns taps, arrow keys and a screen reader's press into
 * pageSelected(). None of these changes _current: the highlight moves when setCurrentIndex() is
 * called, which also informs the screen reader. itemRect() gives the geometry for painting, label
 * fitting and the accessible tabs, while itemAt() maps points back to items. The accessible tabs
 * keep no copy of the current page; they ask the bar each time.
 */
#include "UI/widgets/BottomBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/TileModel.h"

namespace {
constexpr int itemCount = BottomBar::itemCount;

// One painted entry of the bar, as a page tab: its name, whether it is the page shown,
// and a press that shows it.
class BottomBarTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    BottomBarTabAccessible(BottomBar* bar, int index) : _bar(bar), _index(index) {}

    // The guarded pointer turns null once the bar is destroyed, so a tab that is still held then
    // reports itself invalid, and the methods below test it before use.
    bool isValid() const override { return _bar; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _bar ? _bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return _bar ? QAccessible::queryAccessibleInterface(_bar) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QString text(QAccessible::Text t) const override {
        if (!_bar || t != QAccessible::Name) return {};
        return TileModel::tiles().at(_index).label;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!_bar) return {};
        const QRect r = _bar->itemRect(_index);
        return QRect(_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!_bar) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = _bar->currentIndex() == _index;
        // The keyboard focus belongs to the bar as a whole, so the current page's tab stands in
        // for it.
        s.focused = s.selected && _bar->hasFocus();
        s.invisible = !_bar->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Takes the same way as a tap: the signal asks for the page, and the selected state
        // follows once setCurrentIndex() is called.
        if (_bar && name == pressAction()) Q_EMIT _bar->pageSelected(_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<BottomBar> _bar;
    int _index;
};

// The bar as a screen reader sees it: a list of page tabs.
class BottomBarAccessible : public QAccessibleWidget {
public:
    explicit BottomBarAccessible(BottomBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The tabs were registered by child() and have no QObject whose end would remove them, so
    // their list has to release them.
    ~BottomBarAccessible() override {
        for (QAccessible::Id id : std::as_const(_tabs)) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return itemCount; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= itemCount) return nullptr;
        // A missing key yields id 0, which is no registered interface. Each tab is thus made on
        // first request and the same one is returned afterwards, which indexOfChild() relies on.
        // The hash is mutable because this method is const.
        if (const QAccessible::Id id = _tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto* tab = new BottomBarTabAccessible(static_cast<BottomBar*>(widget()), index);
        _tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = _tabs.cbegin(); it != _tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        auto* bar = static_cast<BottomBar*>(widget());
        // Outside the bar itemAt() gives -1, for which child() returns null.
        return child(bar->itemAt(bar->mapFromGlobal(QPointF(x, y))));
    }

private:
    mutable QHash<int, QAccessible::Id> _tabs;
};

QAccessibleInterface* bottomBarAccessible(const QString& className, QObject* object) {
    // Qt asks the factories about every class it meets; null leaves the others to their own
    // interfaces.
    if (className == QLatin1String("BottomBar") && object && object->isWidgetType())
        return new BottomBarAccessible(static_cast<BottomBar*>(object));
    return nullptr;
}

}  // namespace

BottomBar::BottomBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Before the name: naming the bar while a screen reader listens makes the interface
    // that is then kept for it, and that must be the bar's own.
    static const bool accessible = (QAccessible::installFactory(bottomBarAccessible), true);
    (void)accessible;
    setAccessibleName(QStringLiteral("Navigation"));
    // Reached with Tab; the arrow keys then move between the pages, as on a tab bar.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    // The bar is on the first frame; its drawings are read while the window is made.
    for (const TileModel& tile : TileModel::tiles()) tile.prepareIcon();
}

QSize BottomBar::sizeHint() const {
    return {400, barHeight};
}

QSize BottomBar::minimumSizeHint() const {
    return {itemCount * 40, barHeight};
}

void BottomBar::setCurrentIndex(int index) {
    if (index == _current) return;
    _current = index;
    update();
    if (QAccessible::isActive()) {
        // The screen reader hears which page is shown now.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(this);
        // These flags say which part of the state changed, not its new value; the listener reads
        // that from state(). Hence _current is set first, and the event goes to all the tabs, as
        // one loses the selection and another gains it.
        QAccessible::State changed;
        changed.selected = true;
        for (int i = 0; i < itemCount; ++i) {
            QAccessibleStateChangeEvent event(bar->child(i), changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

// Both edges are computed from the index, so neighbours share an edge and the rounding leaves no
// gap. A width of 403 gives edges at 0, 80, 161, 241, 322 and 403, that is items 80 or 81 pixels
// wide.
QRect BottomBar::itemRect(int index) const {
    const int x0 = index * width() / itemCount;
    const int x1 = (index + 1) * width() / itemCount;
    return {x0, 0, x1 - x0, height()};
}

int BottomBar::itemAt(const QPointF& pos) const {
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= width() || pos.y() >= height()) return -1;
    // The cast cuts off the fraction: at a width of 400, x = 399.5 gives 4.99 and so item 4. The
    // upper limit keeps the index valid should the division round up to 5.
    return std::min(itemCount - 1, int(pos.x() * itemCount / std::max(1, width())));
}

void BottomBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), AppColors::bottomBarBackground);
    // A hairline shadow along the top edge separates the bar from the page.
    p.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 90));

    for (int i = 0; i < itemCount; ++i) {
        const QRect r = itemRect(i);
        const bool selected = i == _current;
        const QColor color =
            selected ? AppColors::bottomBarSelected : AppColors::bottomBarUnselected;
        const TileModel& tile = TileModel::tiles().at(i);
        // The icon covers rows 8 to 31; the label starts at 34 and has 20 rows, which ends inside
        // the bar's 58.
        const QRect iconRect(r.center().x() - iconSize / 2, 8, iconSize, iconSize);
        tile.icon(color).paint(&p, iconRect);

        p.setFont(labelFont(selected));
        p.setPen(color);
        const QRect textRect(r.x() + 2, iconRect.bottom() + 3, r.width() - 4, 20);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, shownLabel(i, selected));
    }
    if (FocusMark::shown(this)) FocusMark::paint(p, itemRect(_current).adjusted(2, 3, -2, -2));
}

QFont BottomBar::labelFont(bool selected) const {
    QFont f = font();
    f.setPixelSize(selected ? selectedLabelSize : labelSize);
    return f;
}

void BottomBar::changeEvent(QEvent* event) {
    // Labels fitted in another font are measured again.
    if (event->type() == QEvent::FontChange) _shownForWidth = -1;
    QWidget::changeEvent(event);
}

const QString& BottomBar::shownLabel(int index, bool selected) const {
    // A new width outdates both rows of labels, selected and unselected. The -1 set on a font
    // change matches no width, so it forces the same clearing.
    if (_shownForWidth != width()) {
        _shownForWidth = width();
        for (auto& row : _shown)
            for (QString& label : row) label.clear();
    }
    QString& shown = _shown[selected ? 1 : 0][index];
    // A null string marks a label not measured yet; clear() above brings it back to that.
    if (shown.isNull()) {
        const QString label = TileModel::bottomBarLabel(index);
        // The same 4 pixels that paintEvent() takes off the text rectangle; the two must stay
        // equal or fitted labels would be cut.
        const int room = itemRect(index).width() - 4;
        // Most labels fit: measuring is cheaper than eliding.
        const QFontMetrics metrics(labelFont(selected));
        shown = metrics.horizontalAdvance(label) <= room
                    ? label
                    : metrics.elidedText(label, Qt::ElideRight, room);
    }
    return shown;
}

void BottomBar::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    // The items stand left to right in tab order in every layout direction.
    if (event->key() == Qt::Key_Left) step = -1;
    if (event->key() == Qt::Key_Right) step = 1;
    if (step == 0) return QWidget::keyPressEvent(event);
    event->accept();
    // There is no wrapping: Left on item 0 gives -1 and emits nothing, though the key still counts
    // as handled.
    const int next = _current + step;
    if (next >= 0 && next < itemCount) Q_EMIT pageSelected(next);
}

void BottomBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A set _press means a left-button gesture is under way; moves and releases without it go to
    // QWidget.
    _press = event->position();
    _last = event->position();
    _dragging = false;
}

void BottomBar::mouseMoveEvent(QMouseEvent* event) {
    if (!_press) return QWidget::mouseMoveEvent(event);
    const QPointF pos = event->position();
    if (!_dragging) {
        const QPointF d = pos - *_press;
        // The drag starts once the pointer has gone the platform's drag distance vertically and at
        // least as far as sideways. With a distance of 10, an offset of (4, -12) starts it and
        // (15, -12) does not.
        if (std::abs(d.y()) < QApplication::startDragDistance() ||
            std::abs(d.y()) < std::abs(d.x()))
            return;
        _dragging = true;
        // Measured from the press, so the first report includes the distance used up by the
        // threshold: -12 in the example above.
        _last = *_press;
    }
    const qreal dy = pos.y() - _last.y();
    _last = pos;
    if (dy != 0) Q_EMIT verticalDragged(dy);
}

void BottomBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!_press || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const bool tap = !_dragging;
    // Has to be read before _press is reset.
    const int pressed = itemAt(*_press);
    _press.reset();
    _dragging = false;
    // A tap counts only if it ends on the item where it began; sliding to a neighbour selects
    // nothing, and neither does a drag.
    if (tap && pressed >= 0 && pressed == itemAt(event->position())) Q_EMIT pageSelected(pressed);
}
