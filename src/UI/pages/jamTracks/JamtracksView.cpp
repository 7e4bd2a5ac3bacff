#include "UI/pages/jamTracks/JamtracksView.h"

#include <algorithm>

#include "UI/widgets/ValueAnimation.h"
#include "UI/widgets/common/PageNavigator.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/widgets/SetlistPlayerViews.h"

namespace {

// Deferred: the view may be the one whose button changed the player.
void discard(QPointer<QWidget>& w) {
    if (!w) return;
    w->hide();
    w->deleteLater();
    w = nullptr;
}

}  // namespace

JamtracksView::JamtracksView(PageNavigator* navigator, QWidget* parent)
    : QWidget(parent), _navigator(navigator) {
    setObjectName(QStringLiteral("JamtracksView"));
    navigator->setParent(this);
    _fade = std::make_unique<ValueAnimation>(
        1.0, fadeMs,
        [this](double v) {
            setWidgetOpacity(_view, v);
            setWidgetOpacity(_leaving, 1.0 - v);
        },
        [this] { finishFade(); });
    refresh();
}

JamtracksView::~JamtracksView() = default;

bool JamtracksView::trackInPlay() {
    const auto& player = SetlistPlayerState::instance();
    return player.setlist && player.currentIndex >= 0 &&
           player.currentIndex < int(player.setlist->items.size());
}

void JamtracksView::refresh() {
    if (!trackInPlay()) {
        _fade->setValue(1.0);
        discard(_leaving);
        discard(_view);
        place();
        return;
    }
    const bool expanded = SetlistPlayerState::instance().expanded;
    const bool right = _view && (expanded ? qobject_cast<SetlistPlayer*>(_view) != nullptr
                                          : qobject_cast<SetlistMiniPlayer*>(_view) != nullptr);
    if (right) {
        place();
        return;
    }
    const bool firstView = !_view;
    // A switch during a switch: the view that was leaving goes at once.
    discard(_leaving);
    _leaving = _view;
    if (expanded)
        _view = new SetlistPlayer(this);
    else
        _view = new SetlistMiniPlayer(this);
    _view->show();
    place();
    if (firstView) {
        // The player appears with the track; only a change of form fades.
        _fade->setValue(1.0);
        return;
    }
    setWidgetOpacity(_view, 0.0);
    setWidgetOpacity(_leaving, 1.0);
    _fade->setValue(0.0);
    _fade->animateTo(1.0);
}

void JamtracksView::finishFade() {
    discard(_leaving);
    setWidgetOpacity(_view, 1.0);
}

void JamtracksView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void JamtracksView::place() {
    const int band = _view ? bandHeight : 0;
    _navigator->setGeometry(0, 0, width(), std::max(0, height() - band));
    for (QWidget* w : {_view.data(), _leaving.data()}) {
        if (!w) continue;
        // The full player covers the tab (it scrolls when the tab is short); the mini
        // player stands in the band.
        const int h = qobject_cast<SetlistPlayer*>(w) ? height() : bandHeight;
        w->setGeometry(0, height() - h, width(), h);
        w->raise();
    }
    if (_view) _view->raise();
}
