/*
 * A side drawer with an app bar, page tiles in a scroll area and a volume drawer, which widens and
 * narrows by animation. Two flags drive it: _expanded is the state asked for, _contentExpanded
 * whether the app bar and tiles show their wide form, and the second lags behind while the drawer
 * opens. The expand button and horizontal drags both end in onExpandChange, which stores the
 * state, starts the animation and lets rebuild push the flags to the children. Drags arrive
 * through the drawer's own mouse events or through the event filter on the tiles and their host.
 */
#include "UI/widgets/AppDrawer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/utils/ViewStateBucket.h"
#include "UI/widgets/BottomDrawer.h"
#include "UI/widgets/DrawerTile.h"
#include "UI/widgets/NuxAppBar.h"
#include "UI/widgets/TileModel.h"
#include "UI/widgets/VolumeSlider.h"
#include "UI/widgets/common/DragScroll.h"

namespace {
const QString expandedKey = QStringLiteral("expandedState");
}

// Both flags start from the stored state, so a drawer built anew while open shows its wide content
// at once. Members are initialised in declaration order, so _expanded has to be declared before
// _contentExpanded.
AppDrawer::AppDrawer(std::function<void(int)> onSwitchPage, int currentIndex, QWidget* parent)
    : QWidget(parent),
      _onSwitchPage(std::move(onSwitchPage)),
      _current(currentIndex),
      _expanded(ViewStateBucket::global().readBool(expandedKey, false)),
      _contentExpanded(_expanded) {
    setObjectName(QStringLiteral("AppDrawer"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Qt no longer clears the background, so paintEvent has to fill the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    NuxAppBar::Options bar;
    bar.elevation = 0.0;
    bar.expandButton = true;
    bar.expanded = _contentExpanded;
    bar.onExpand = [this](bool v) { onExpandChange(v); };
    _appBar = new NuxAppBar(bar, this);
    column->addWidget(_appBar);

    _scroll = new QScrollArea(this);
    DragScroll::install(_scroll);
    // Not a stop of its own: Tab goes to the controls it holds, and scrolls to them.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    auto* tilesHost = new QWidget(_scroll);
    tilesHost->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* tilesColumn = new QVBoxLayout(tilesHost);
    tilesColumn->setContentsMargins(0, 8, 0, 8);
    tilesColumn->setSpacing(2);
    for (const TileModel& t : TileModel::tiles()) {
        auto* tile = new DrawerTile(t.index, tilesHost);
        tile->setCurrentPage(_current);
        tile->setContentExpanded(_contentExpanded);
        // The index is captured by value, as t is gone by the time a click comes.
        connect(tile, &QAbstractButton::clicked, this, [this, i = t.index] {
            if (_onSwitchPage) _onSwitchPage(i);
        });
        tile->installEventFilter(this);
        tilesColumn->addWidget(tile);
        _tiles.append(tile);
    }
    tilesColumn->addStretch(1);
    _scroll->setWidget(tilesHost);
    // The host gets the filter too, so a drag can start in the gaps between tiles.
    tilesHost->installEventFilter(this);
    column->addWidget(_scroll, 1);

    _volumeDrawer = new BottomDrawer(new VolumeSlider(QStringLiteral("Volume")), false, this);
    connect(_volumeDrawer, &BottomDrawer::toggleRequested, this, [this](bool open) {
        // The volume drawer only asks; the open state is kept here and handed back by rebuild.
        _volumeOpen = open;
        rebuild();
    });
    column->addWidget(_volumeDrawer);

    _width = std::make_unique<ValueAnimation>(
        _expanded ? expandedWidth : collapsedWidth, animationMs,
        [this](double w) { setFixedWidth(int(std::lround(w))); },
        [this] { onWidthAnimationEnd(); });
    // Set directly, so the drawer appears at its width without an animation.
    setFixedWidth(_expanded ? expandedWidth : collapsedWidth);
    rebuild();
}

void AppDrawer::setCurrentIndex(int index) {
    _current = index;
    for (DrawerTile* t : _tiles) t->setCurrentPage(index);
}

void AppDrawer::onExpandChange(bool value) {
    _expanded = value;
    ViewStateBucket::global().write(expandedKey, value);
    // Closing drops the wide content before the width shrinks; opening leaves it to
    // onWidthAnimationEnd, so it is not squeezed into a narrow drawer.
    if (!value) _contentExpanded = false;
    rebuild();
    _width->animateTo(value ? expandedWidth : collapsedWidth);
}

void AppDrawer::onWidthAnimationEnd() {
    // Checks the state now wanted, so a drawer that has been closed does not get its wide content
    // back.
    if (_expanded) _contentExpanded = true;
    rebuild();
}

void AppDrawer::rebuild() {
    _appBar->setExpanded(_contentExpanded);
    for (DrawerTile* t : _tiles) t->setContentExpanded(_contentExpanded);
    // Follows _expanded, so the volume appears as soon as opening starts.
    _volumeDrawer->setVisible(_expanded);
    _volumeDrawer->setOpen(_volumeOpen);
    update();
}

void AppDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::grey850);
    // A dark seam between the drawer and the page.
    p.fillRect(QRect(width() - 1, 0, 1, height()), QColor(0, 0, 0, 120));
}

void AppDrawer::dragBegin(const QPointF& global) {
    _dragOrigin = global;
    _dragActed = false;
}

// Returns true once the press has become a drag. It acts at most once per press: later moves
// return true without changing the drawer again.
bool AppDrawer::dragMove(const QPointF& global) {
    if (!_dragOrigin || _dragActed) return _dragActed;
    const QPointF d = global - *_dragOrigin;
    // A mostly vertical movement is left alone: 30 across and 40 down never counts, whatever the
    // threshold.
    if (std::abs(d.x()) <= dragThreshold || std::abs(d.x()) < std::abs(d.y())) return false;
    _dragActed = true;
    const bool widen = d.x() > 0;
    // Dragging an open drawer wider changes nothing, yet still uses up the press.
    if (widen != _expanded) onExpandChange(widen);
    return true;
}

// Leaves _dragActed as it is; the event filter clears it itself.
void AppDrawer::dragEnd() {
    _dragOrigin.reset();
}

void AppDrawer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragBegin(event->globalPosition());
}

void AppDrawer::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) dragMove(event->globalPosition());
}

void AppDrawer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragEnd();
}

// Drags that start on a tile: the tile keeps its tap, but a horizontal movement past
// the threshold turns the press into a drag of the drawer (and the tile is not pressed).
bool AppDrawer::eventFilter(QObject* watched, QEvent* event) {
    auto* tile = qobject_cast<DrawerTile*>(watched);
    const bool tileArea = tile || watched == _scroll->widget();
    if (tileArea) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() == Qt::LeftButton) dragBegin(e->globalPosition());
                // The press still reaches the tile, so a plain tap works.
                break;
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                if ((e->buttons() & Qt::LeftButton) && dragMove(e->globalPosition())) {
                    if (tile) tile->setDown(false);
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) break;
                // Swallowing the release after a drag keeps the tile from emitting clicked and
                // switching the page.
                const bool acted = _dragActed;
                dragEnd();
                _dragActed = false;
                if (acted) {
                    if (tile) tile->setDown(false);
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
