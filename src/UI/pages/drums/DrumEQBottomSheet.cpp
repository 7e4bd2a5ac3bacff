#include "UI/pages/drums/DrumEQBottomSheet.h"

#include <QVBoxLayout>

#include "UI/pages/drums/DrumToneSliders.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/ThickSlider.h"

DrumEQBottomSheet::DrumEQBottomSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrumEQBottomSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    // Vertical drags belong to the sheet, which they pull down.
    // Left open as the link goes, the sheet says so and takes no more changes.
    auto* notice = new AmpLinkNotice(
        QStringLiteral("The amplifier is not connected: the drum tone cannot be set until it "
                       "is."),
        AmpLinkNotice::Shown::whileDisconnected, this);
    column->addWidget(notice);
    _sliders = DrumToneSliders::create(this, column, false, 45);
    for (ThickSlider* s : _sliders) notice->guard(s);
    column->addSpacing(15);
}

ThickSlider* DrumEQBottomSheet::slider(int control) const {
    return _sliders.value(control);
}
