#pragma once

#include <QList>

class QBoxLayout;
class QWidget;
class ThickSlider;

// The "Bass", "Middle" and "Treble" sliders of a model with drum tone, shared by the
// Drums tab and its tone sheet. Each change is stored in the model and sent when the
// slider does not skip it.
namespace DrumToneSliders {
QList<ThickSlider*> create(QWidget* parent, QBoxLayout* into, bool handleVerticalDrag,
                           int maxHeight);
// Shows the model's values on the sliders made by create().
void refresh(const QList<ThickSlider*>& sliders);
}  // namespace DrumToneSliders
