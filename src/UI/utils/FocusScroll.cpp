#include "UI/utils/FocusScroll.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace focus_scroll {

namespace {

// Room left around the control, so its mark and a little of its neighbours show too.
constexpr int margin = 12;

class Follower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
        // A click lands on what is in sight already, and a window given back its focus
        // keeps the place its user left it at.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::MouseFocusReason:
            case Qt::PopupFocusReason:
            case Qt::ActiveWindowFocusReason:
            case Qt::MenuBarFocusReason:
                return false;
            default:
                break;
        }
        auto* w = static_cast<QWidget*>(watched);
        // Innermost first: an outer area then shows the inner one where it now stands.
        for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(p);
            if (area && area->widget() && area->widget()->isAncestorOf(w))
                area->ensureWidgetVisible(w, margin, margin);
        }
        return false;
    }
};

}  // namespace

void install() {
    static Follower* follower = nullptr;
    if (follower || !QApplication::instance()) return;
    follower = new Follower(QApplication::instance());
    QApplication::instance()->installEventFilter(follower);
}

}  // namespace focus_scroll
