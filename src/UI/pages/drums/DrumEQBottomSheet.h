#pragma once

#include <QWidget>

class ThickSlider;

// The drum tone sheet of the landscape Drums tab: bass, middle and treble.
class DrumEQBottomSheet : public QWidget {
    Q_OBJECT
public:
    explicit DrumEQBottomSheet(QWidget* parent = nullptr);
    ThickSlider* slider(int control) const;

private:
    QList<ThickSlider*> _sliders;
};
