/*
 * Draws a handle with a panel under it and asks its owner, through toggleRequested(), to open or
 * close. The answer comes back through setOpen(), which starts the height animation; each step
 * passes through applyPanelHeight(), where the widget's height, the content's geometry and
 * visibility, and the place in the parent are brought in line. Taps, drags and keys only ask and
 * do not touch _open. A focus move asked for by a key waits in _focusContentWhenShown until the
 * content is visible.
 */
#include "UI/widgets/BottomDrawer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/utils/FocusOrder.h"

BottomDrawer::BottomDrawer(QWidget* content, bool open, QWidget* parent)
    : QWidget(parent), _content(content), _open(open), _panel(open ? openHeight : 0) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    setAccessibleName(QStringLiteral("Volume drawer"));
    _content->setParent(this);
    _animation = std::make_unique<ValueAnimation>(_panel, animationMs,
                                                  [this](double h) { applyPanelHeight(h); });
    // Sets height, content geometry and visibility for the starting state: 26 pixels in all when
    // closed, 86 when open.
    applyPanelHeight(_panel);
}

QSize BottomDrawer::sizeHint() const {
    return {360, handleHeight + panelHeight()};
}

int BottomDrawer::panelHeight() const {
    return int(std::lround(_panel));
}

QRect BottomDrawer::handleRect() const {
    return {(width() - handleWidth) / 2, 0, handleWidth, handleHeight};
}

void BottomDrawer::setOpen(bool open) {
    // Closing cancels a focus move that was still waiting for the content.
    if (!open) _focusContentWhenShown = false;
    if (open == _open && _animation->target() == (open ? openHeight : 0)) return;
    _open = open;
    _animation->animateTo(open ? openHeight : 0);
    update();
}

// The content is always laid out 60 - 2 * 8 = 44 pixels high, starting at y = 34. With the panel
// at 20 the drawer is 46 high, so its lower edge lets 12 rows of the content show.
void BottomDrawer::applyPanelHeight(double h) {
    _panel = h;
    const int total = handleHeight + panelHeight();
    setFixedHeight(total);
    // The content keeps its open height and is uncovered as the panel grows, rather
    // than being squeezed.
    const int contentHeight = openHeight - 2 * inset;
    _content->setGeometry(inset, handleHeight + inset, std::max(0, width() - 2 * inset),
                          contentHeight);
    // Hidden at height 0, the content's controls also drop out of the Tab order while the drawer
    // is closed.
    _content->setVisible(panelHeight() > 0);
    if (_focusContentWhenShown && _content->isVisible()) {
        _focusContentWhenShown = false;
        // The user may have moved on during the animation; the focus is passed on only if the
        // handle still has it.
        if (hasFocus()) focusContent();
    }
    // A changed height alone would leave the top edge where it was; an anchored drawer has to move
    // up as it grows.
    if (_anchorMaxWidth > 0) placeInParent();
    update();
}

void BottomDrawer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of width alone does not go through applyPanelHeight(), so the content is fitted
    // here too.
    _content->setGeometry(inset, handleHeight + inset, std::max(0, width() - 2 * inset),
                          openHeight - 2 * inset);
}

void BottomDrawer::anchorToParentBottom(int maxWidth) {
    _anchorMaxWidth = maxWidth;
    if (parentWidget()) parentWidget()->installEventFilter(this);
    placeInParent();
}

void BottomDrawer::placeInParent() {
    QWidget* p = parentWidget();
    if (!p) return;
    const int w = std::min(p->width(), _anchorMaxWidth);
    const int h = handleHeight + panelHeight();
    // In a parent of 800 by 640 with a maximum width of 500, the open drawer gets x = 150 and y =
    // 640 - 86 = 554.
    setGeometry((p->width() - w) / 2, p->height() - h, w, h);
    raise();
}

bool BottomDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) placeInParent();
    return QWidget::eventFilter(watched, event);
}

void BottomDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = AppColors::bottomBarBackground;

    // Only the two upper corners are rounded; the lower edge stays straight to meet the panel.
    QPainterPath handle;
    const QRectF hr = handleRect();
    const double r = 15.0;
    handle.moveTo(hr.left(), hr.bottom() + 1);
    handle.lineTo(hr.left(), hr.top() + r);
    handle.arcTo(QRectF(hr.left(), hr.top(), 2 * r, 2 * r), 180, -90);
    handle.lineTo(hr.right() + 1 - r, hr.top());
    handle.arcTo(QRectF(hr.right() + 1 - 2 * r, hr.top(), 2 * r, 2 * r), 90, -90);
    handle.lineTo(hr.right() + 1, hr.bottom() + 1);
    handle.closeSubpath();
    p.fillPath(handle, fill);
    const char32_t arrow =
        _open ? MaterialIcons::keyboardArrowDown : MaterialIcons::keyboardArrowUp;
    MaterialIcons::paint(p, QRectF(hr.center().x() - 12, hr.top() + 1, 24, 24), arrow,
                         AppColors::grey);

    if (panelHeight() > 0) p.fillRect(QRect(0, handleHeight, width(), panelHeight()), fill);
    if (FocusMark::shown(this)) FocusMark::paint(p, hr);
}

void BottomDrawer::keyPressEvent(QKeyEvent* event) {
    std::optional<bool> wanted;
    if (event->modifiers() & ~Qt::KeypadModifier) return QWidget::keyPressEvent(event);
    // Keys the content leaves unused arrive here as well; then the drawer itself lacks the focus,
    // and only Escape has a meaning.
    const bool onHandle = hasFocus();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (onHandle) wanted = !_open;
            break;
        case Qt::Key_Up:
            if (onHandle) wanted = true;
            break;
        case Qt::Key_Down:
            if (onHandle) wanted = false;
            break;
        case Qt::Key_Escape:
            // Left unused by the content: back to the handle, the drawer closed.
            if (!onHandle && _open) {
                setFocus(Qt::TabFocusReason);
                wanted = false;
            }
            break;
        default:
            break;
    }
    if (!wanted) return QWidget::keyPressEvent(event);
    event->accept();
    // Accepted first, so that a held key neither toggles repeatedly nor travels on to the parent.
    if (event->isAutoRepeat()) return;
    // Set before the signal, because the owner may call setOpen() while it is being emitted.
    _focusContentWhenShown = *wanted && !_open;
    if (*wanted != _open) Q_EMIT toggleRequested(*wanted);
    // Already open (the owner answered at once, or it was): the content is there.
    if (*wanted && _content->isVisible() && _focusContentWhenShown) {
        _focusContentWhenShown = false;
        focusContent();
    }
}

void BottomDrawer::focusContent() {
    // The content's first control (the slider in the volume's frame).
    for (QWidget* w : focus_order::readingOrder(_content))
        if (w->isEnabled()) return w->setFocus(Qt::TabFocusReason);
    _content->setFocus(Qt::TabFocusReason);
}

void BottomDrawer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _origin = event->position();
    _sawPress = true;
    _moved = false;
    _lastRequest.reset();
}

void BottomDrawer::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    const QPointF pos = event->position();
    if (!_origin) {
        // A drag that began on the content: its press stayed there.
        _origin = pos;
        _sawPress = false;
        _lastRequest.reset();
        return;
    }
    const double dy = pos.y() - _origin->y();
    // A pointer that moved is no longer tapping, even if it moved too little to drag.
    if (std::abs(pos.x() - _origin->x()) > tapSlop || std::abs(dy) > tapSlop) _moved = true;
    // The origin moves along with each step of more than 5 pixels, so a turn is measured from near
    // the turning point. From a press at y = 40, reaching 34 asks to open, 28 asks nothing new,
    // and going back to 34 asks to close.
    if (std::abs(dy) > dragThreshold) {
        _origin = pos;
        const bool open = dy < 0;
        // One request per change of direction within a drag.
        if (_lastRequest != open) {
            _lastRequest = open;
            Q_EMIT toggleRequested(open);
        }
    }
}

void BottomDrawer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Evaluated before the gesture is reset. A release after 3 to 5 pixels of movement is neither
    // a tap nor a drag and asks nothing.
    const bool tap = _sawPress && !_moved && rect().contains(event->position().toPoint());
    _origin.reset();
    _sawPress = false;
    _moved = false;
    if (tap) Q_EMIT toggleRequested(!_open);
}
