/*
 * Builds the three tone sliders and keeps them in step with the current model. A drag goes from
 * the slider to the model and back: the handler writes the new value, then shows what the model
 * holds. No value is kept here, so a change made elsewhere shows only after refresh().
 */
#include "UI/pages/drums/DrumToneSliders.h"

#include <QBoxLayout>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/features/DrumsTone.h"

namespace {
// Looked up at each use, so the sliders follow a change of model; null when the model has no drum
// tone.
DrumsTone* tone() {
    return dynamic_cast<DrumsTone*>(&NuxDeviceControl::instance().device());
}
double valueOf(DrumsTone* t, int control) {
    if (!t) return 0;
    switch (control) {
        case 0:
            return t->drumsBass();
        case 1:
            return t->drumsMiddle();
        default:
            return t->drumsTreble();
    }
}
// The index is shared: the order here must match the labels in create() and the cases of
// valueOf().
const DrumsToneControl kControls[] = {DrumsToneControl::bass, DrumsToneControl::middle,
                                      DrumsToneControl::treble};
}  // namespace

QList<ThickSlider*> DrumToneSliders::create(QWidget* parent, QBoxLayout* into,
                                            bool handleVerticalDrag, int maxHeight) {
    QList<ThickSlider*> out;
    const QString labels[] = {QStringLiteral("Bass"), QStringLiteral("Middle"),
                              QStringLiteral("Treble")};
    for (int i = 0; i < 3; ++i) {
        auto* s = new ThickSlider(parent);
        s->setLabel(labels[i]);
        s->setRange(0, 100);
        s->setActiveColor(AppColors::blue);
        s->setSkipEmitCount(5);
        s->setHandleVerticalDrag(handleVerticalDrag);
        if (maxHeight > 0) s->setMaximumSliderHeight(maxHeight);
        // The label ignores the slider's own number and reads the model, rounded: 49.6 shows as
        // "50 %".
        s->setLabelFormatter([i](double) {
            return QString::number(std::lround(valueOf(tone(), i))) + QStringLiteral(" %");
        });
        QObject::connect(s, &ThickSlider::changed, s, [s, i](double value, bool skip) {
            DrumsTone* t = tone();
            if (t) t->setDrumsTone(kControls[i], value, !skip);
            s->setValue(valueOf(t, i));
        });
        into->addWidget(s);
        out << s;
    }
    refresh(out);
    return out;
}

void DrumToneSliders::refresh(const QList<ThickSlider*>& sliders) {
    DrumsTone* t = tone();
    for (int i = 0; i < sliders.size(); ++i) sliders[i]->setValue(valueOf(t, i));
}
