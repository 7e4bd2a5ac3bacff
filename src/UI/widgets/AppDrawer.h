#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "UI/widgets/ValueAnimation.h"

class BottomDrawer;
class DrawerTile;
class NuxAppBar;
class QScrollArea;

// The side drawer of the drawer layout: the app bar with the expand button, the five
// tab tiles and, while wide, a volume drawer of its own. It widens to 230 pixels or
// narrows to 56 over 200 ms; labels show only once it is wide, and go before it
// narrows. Whether it is wide survives its re-creation (a layout switch) through the
// global view state; its volume drawer starts closed.
class AppDrawer : public QWidget {
    Q_OBJECT
public:
    AppDrawer(std::function<void(int)> onSwitchPage, int currentIndex, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return _current; }

    bool isExpanded() const { return _expanded; }
    bool contentExpanded() const { return _contentExpanded; }
    bool volumeDrawerOpen() const { return _volumeOpen; }

    // The expand button's callback: widens (true) or narrows the drawer.
    void onExpandChange(bool value);

    NuxAppBar* appBar() const { return _appBar; }
    DrawerTile* tile(int index) const { return _tiles.value(index); }
    // Shown only while the drawer is expanded.
    BottomDrawer* volumeDrawer() const { return _volumeDrawer; }

    static constexpr int expandedWidth = 230;
    static constexpr int collapsedWidth = 56;
    static constexpr qint64 animationMs = 200;
    static constexpr int dragThreshold = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void onWidthAnimationEnd();
    // Horizontal drag over the drawer, in global coordinates; true once it acted.
    void dragBegin(const QPointF& global);
    bool dragMove(const QPointF& global);
    void dragEnd();

    std::function<void(int)> _onSwitchPage;
    int _current;
    bool _expanded;
    bool _contentExpanded;
    bool _volumeOpen = false;
    std::unique_ptr<ValueAnimation> _width;

    NuxAppBar* _appBar;
    QScrollArea* _scroll;
    QList<DrawerTile*> _tiles;
    BottomDrawer* _volumeDrawer;

    std::optional<QPointF> _dragOrigin;
    bool _dragActed = false;
};
