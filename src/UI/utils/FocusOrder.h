#pragma once

#include <QList>

class QWidget;

// Puts the Tab order of the controls inside root into the order the eye reads them: the
// order of their layouts (top to bottom, left to right), and by place for controls set
// where they stand by hand. Controls made later (a model with more slots, a new effect's
// sliders) otherwise join the window's order at its end, after the bottom bar.
namespace focus_order {

// The controls inside root that Tab stops at, in reading order.
QList<QWidget*> readingOrder(QWidget* root);
// Chains them in that order, after the first of them.
void arrange(QWidget* root);

}  // namespace focus_order
