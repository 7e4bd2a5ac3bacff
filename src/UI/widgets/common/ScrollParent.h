#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

// Passes what an inner list scrolls past its ends on to the scroll view around it: the
// category list of a dialog scrolls the dialog once the list is at its end. The outer
// view is anchored at its bottom end, as the dialogs' content is.
class ScrollParent : public QObject {
    Q_OBJECT
public:
    // outer: the vertical scroll bar of the outer view; inner: the list.
    ScrollParent(QScrollBar* outer, QAbstractScrollArea* inner);

    // The outer view's next offset, counted from its bottom end (a larger offset shows
    // content further up), for an overscroll o of the inner list (negative past its
    // start), with p its offset now and m its largest offset.
    static double nextOffset(double p, double m, double o);
    // Hands an overscroll of the inner list on to the outer view.
    void overscroll(double o);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollBar> _outer;
    // Not the list itself: this object goes away while the list is being destroyed.
    QPointer<QWidget> _viewport;
    QPointer<QScrollBar> _innerBar;
};
