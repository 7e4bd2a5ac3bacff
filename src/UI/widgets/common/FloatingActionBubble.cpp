/*
 * Lays out and paints a floating round button whose entries rise from it over a dark veil. One
 * number, _progress (0 closed, 1 open), drives the entries' offset and opacity, the icon's turn,
 * the veil and the mask, all refreshed through relayout. The widget does not change _progress by
 * itself: taps on the button or the veil, and a pop request while open, end in press(), and the
 * owner's callback decides what happens.
 */
#include "UI/widgets/common/FloatingActionBubble.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/CircularButton.h"
#include "UI/widgets/common/NestedWillPopScope.h"

namespace {

// Inner margins of an entry: 32 left, 11 top, 32 right, 13 bottom.
constexpr int padLeft = 32;
constexpr int padTop = 11;
constexpr int padRight = 32;
constexpr int padBottom = 13;
constexpr int iconGap = 10;
constexpr int iconSide = 24;
// Counted in the entry's height as well as used as the shadow's offset, so the shadow is not cut
// off.
constexpr int elevation = 2;

}  // namespace

BubbleMenu::BubbleMenu(const Bubble& bubble, QWidget* parent)
    : QAbstractButton(parent), _bubble(bubble) {
    setText(bubble.title);
    setIcon(bubble.icon);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(bubble.title);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_bubble.onPress) _bubble.onPress();
    });
}

void BubbleMenu::setOpacity(double opacity) {
    _opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

QSize BubbleMenu::sizeHint() const {
    QFont f = _bubble.titleStyle;
    // The pixel size has to match the one in paintEvent, or the title would not fit the measured
    // width. A title 100 wide in a font no taller than the icon gives 32 + 24 + 10 + 100 + 32 =
    // 198 by 11 + 24 + 13 + 2 = 50.
    f.setPixelSize(16);
    const int textWidth = QFontMetrics(f).horizontalAdvance(_bubble.title);
    const int inner = std::max(iconSide, QFontMetrics(f).height());
    return {padLeft + iconSide + iconGap + textWidth + padRight,
            padTop + inner + padBottom + elevation};
}

void BubbleMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_opacity);
    const QRectF pill(0, 0, width(), height() - elevation);
    const double r = pill.height() / 2.0;
    p.setPen(Qt::NoPen);
    // Raised by 2, also while pressed.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(pill.translated(0, elevation), r, r);
    p.setBrush(_bubble.bubbleColor);
    p.drawRoundedRect(pill, r, r);
    if (isDown()) {
        QColor splash = AppColors::grey;
        splash.setAlphaF(0.1f);
        p.setBrush(splash);
        p.drawRoundedRect(pill, r, r);
    }
    const QRect iconRect(padLeft, int(pill.center().y()) - iconSide / 2, iconSide, iconSide);
    icon().paint(&p, iconRect, Qt::AlignCenter);
    QFont f = _bubble.titleStyle;
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(AppColors::white);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge: 55 +
    // 1 + 10 puts the text at 66.
    p.drawText(QRectF(iconRect.right() + 1 + iconGap, 0, width(), pill.height()),
               Qt::AlignLeft | Qt::AlignVCenter, _bubble.title);
}

FloatingActionBubble::FloatingActionBubble(QWidget* parent) : QWidget(parent) {
    // The inset is half of what the icon leaves free, so the circle comes out buttonSize across
    // when that difference is even. The widget itself is a little larger, as its size hint adds
    // the shadow's room.
    _main =
        new CircularButton(QIcon(), AppColors::blue, this, iconSide, (buttonSize - iconSide) / 2);
    _main->setFixedSize(_main->sizeHint());
    connect(_main, &QAbstractButton::clicked, this, [this] { press(); });
    _scope = new NestedWillPopScope(this, [this](NestedWillPopScope::Answer answer) {
        // Above 0.8 the menu counts as open: the request is spent on press() and refused. At 0.8
        // or less, as in an early stage of opening, it is let through.
        if (_progress > 0.8) {
            press();
            answer(false);
            return;
        }
        answer(true);
    });
    relayout();
}

void FloatingActionBubble::press() {
    if (_onPress) _onPress();
}

void FloatingActionBubble::setItems(const QList<Bubble>& items) {
    // Deletes the old entries at once, so pointers obtained from entry() are invalid after this
    // call.
    qDeleteAll(_entries);
    _entries.clear();
    _items = items;
    for (const Bubble& b : _items) {
        auto* e = new BubbleMenu(b, this);
        _entries.append(e);
    }
    // New children are stacked on top; raising the main button lets the entries slide out from
    // behind it.
    _main->raise();
    // Entries added to a visible parent start hidden and unplaced; this gives them their geometry
    // and visibility.
    relayout();
}

void FloatingActionBubble::setIcon(const QIcon& icon) {
    _main->setIcon(icon);
}

void FloatingActionBubble::setBackgroundColor(const QColor& color) {
    _main->setFillColor(color);
}

void FloatingActionBubble::setProgress(double value) {
    // Clamping keeps the offsets, opacity and veil within their ends even if an animation curve
    // overshoots.
    _progress = std::clamp(value, 0.0, 1.0);
    relayout();
}

BubbleMenu* FloatingActionBubble::entry(int index) const {
    return index >= 0 && index < _entries.size() ? _entries.at(index) : nullptr;
}

QRect FloatingActionBubble::entryRestingGeometry(int index) const {
    const QRect mainRect(width() - margin - buttonSize, height() - margin - buttonSize, buttonSize,
                         buttonSize);
    // The column is aligned to the main button's right edge, entries top first, with
    // 12 of margin below the last one.
    int bottom = mainRect.top() - spacing;
    // Walks upwards from the last entry, since each position depends on the heights below it. With
    // entries 50 high and a spacing of 12, each one sits 62 above the next. An index outside the
    // list ends in a null rectangle.
    for (int i = int(_entries.size()) - 1; i >= 0; --i) {
        const QSize s = _entries.at(i)->sizeHint();
        const QRect r(mainRect.right() + 1 - s.width(), bottom - s.height(), s.width(), s.height());
        if (i == index) return r;
        bottom = r.top() - spacing;
    }
    return {};
}

void FloatingActionBubble::relayout() {
    // The button's right edge and its circle's top keep the margins, with the shadow's
    // room below.
    _main->move(width() - margin - _main->width(),
                height() - margin - buttonSize - int(_main->circle().top()));
    // Fully open, the icon has turned by 135 degrees, which makes a plus look like a cross.
    _main->setTurn(_progress * 3.0 * M_PI / 4.0);
    const int n = int(_entries.size());
    for (int i = 0; i < n; ++i) {
        BubbleMenu* e = _entries.at(i);
        // Entries slide up out of the main button as the menu opens.
        const int drop = int(std::lround((1.0 - _progress) * 40.0 * (n - i)));
        e->setGeometry(entryRestingGeometry(i).translated(0, drop));
        e->setOpacity(_progress);
        e->setVisible(_progress > 0.0);
    }
    // Closed, the veil and the entries let the pointer through to the page.
    if (_progress > 0.0)
        clearMask();
    else
        setMask(QRegion(_main->geometry()));
    update();
}

void FloatingActionBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Positions are measured from the bottom right corner, and the closed mask follows the button,
    // so both must be redone for a new size.
    relayout();
}

void FloatingActionBubble::paintEvent(QPaintEvent*) {
    if (_progress <= 0.0) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(veilAlpha * _progress))));
}

void FloatingActionBubble::mousePressEvent(QMouseEvent* event) {
    if (_progress <= 0.0 || event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // A tap on the veil: the owner closes the menu.
    press();
    event->accept();
}
