#pragma once

#include <QWidget>

#include "UI/theme/LayoutMode.h"

class EqualizerEditor;
class NuxDevice;
class Preset;
class QStackedLayout;
class SlidersEditor;

// The controls of the effect selected in a slot: the sliders editor, or the equalizer
// editor for the equalizers of the Rodu Vod family.
class EffectEditor : public QWidget {
    Q_OBJECT
public:
    explicit EffectEditor(QWidget* parent = nullptr);

    void setup(NuxDevice* device, Preset* preset, int slot, EditorLayoutMode mode,
               bool verticalDrag);

    SlidersEditor* slidersEditor() const { return _sliders; }
    // Null until an equalizer effect has been shown.
    EqualizerEditor* equalizerEditor() const { return _eq; }
    bool showsEqualizer() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    EqualizerEditor* equalizer();

    NuxDevice* _device = nullptr;
    Preset* _preset = nullptr;
    int _slot = 0;
    QStackedLayout* _stack;
    SlidersEditor* _sliders;
    EqualizerEditor* _eq = nullptr;
};
