#include "UI/utils/FocusOrder.h"

#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace focus_order {

namespace {

// Disabled controls keep their place too, for when they are enabled again.
bool takesTab(const QWidget* w) {
    return w->focusPolicy() & Qt::TabFocus;
}

// Shown when root is, or about to be: a control just made inside a shown window is
// shown by its layout a moment later, and left out now it stayed at the window's end
// of the order, after the navigation.
bool showsWith(const QWidget* w, const QWidget* root) {
    for (; w && w != root; w = w->parentWidget()) {
        if (w->isWindow()) return false;
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
    }
    return true;
}

class Walk {
public:
    explicit Walk(QWidget* root) : _root(root) {}

    void widget(QWidget* w) {
        // Another window (a menu, a dialog) has an order of its own.
        if (w != _root && (w->isWindow() || !showsWith(w, _root))) return;
        if (w != _root && takesTab(w)) {
            _order.append(w);
            // A control's own parts (a spin box's field, a list's bars) are its business;
            // a scroll area only holds what it shows.
            if (!qobject_cast<QScrollArea*>(w)) return;
        }
        children(w);
    }

    QList<QWidget*> order() const { return _order; }

private:
    void children(QWidget* w) {
        QSet<QWidget*> laidOut;
        if (QLayout* l = w->layout()) layout(l, laidOut);
        // The rest stand where they were put: by their place, row by row.
        QList<QWidget*> placed;
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && !laidOut.contains(c)) placed.append(c);
        }
        // Rows: by their tops, a control joining the row above while its top lies above
        // the middle of the row's first control; then each row from the left.
        std::stable_sort(placed.begin(), placed.end(), [](const QWidget* a, const QWidget* b) {
            return a->geometry().top() < b->geometry().top();
        });
        QList<std::pair<int, QWidget*>> rows;
        int row = -1;
        int rowMiddle = 0;
        for (QWidget* c : placed) {
            if (row < 0 || c->geometry().top() > rowMiddle) {
                ++row;
                rowMiddle = c->geometry().center().y();
            }
            rows.append({row, c});
        }
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return a.second->geometry().left() < b.second->geometry().left();
        });
        placed.clear();
        for (const auto& [r, c] : rows) placed.append(c);
        for (QWidget* c : placed) widget(c);
    }

    void layout(QLayout* l, QSet<QWidget*>& laidOut) {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* item = l->itemAt(i);
            if (QWidget* c = item->widget()) {
                laidOut.insert(c);
                widget(c);
            } else if (QLayout* sub = item->layout()) {
                layout(sub, laidOut);
            }
        }
    }

    QWidget* _root;
    QList<QWidget*> _order;
};

}  // namespace

QList<QWidget*> readingOrder(QWidget* root) {
    if (!root) return {};
    Walk walk(root);
    walk.widget(root);
    return walk.order();
}

void arrange(QWidget* root) {
    const QList<QWidget*> order = readingOrder(root);
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace focus_order
