#include "UI/pages/drums/DrumEQBottomSheet.h"

#include <QVBoxLayout>

#include "UI/pages/drums/DrumToneSliders.h"

DrumEQBottomSheet::DrumEQBottomSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrumEQBottomSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    // Vertical drags belong to the sheet, which they pull down.
    _sliders = DrumToneSliders::create(this, column, false, 45);
    column->addSpacing(15);
}

ThickSlider* DrumEQBottomSheet::slider(int control) const {
    return _sliders.value(control);
}
