/*
 * Shows the controls of one slot's effect by switching a stacked layout between a sliders page,
 * built at once, and an equalizer page, built on demand. setup() stores the device, preset and
 * slot, picks the page and fills it before raising it. The equalizer's callbacks read those stored
 * values when they run, so they act on whatever setup() was given last.
 */
#include "UI/pages/presetEditor/EffectEditor.h"

#include <QStackedLayout>

#include "UI/pages/presetEditor/ParameterChanges.h"
#include "UI/pages/presetEditor/SlidersEditor.h"
#include "UI/widgets/presets/EqualizerEditor.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"

EffectEditor::EffectEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EffectEditor"));
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _sliders = new SlidersEditor(this);
    _stack->addWidget(_sliders);
}

// Only the Rodu Vod family has equalizer effects: the editor of their bands is made when
// one is first shown, not with every page.
EqualizerEditor* EffectEditor::equalizer() {
    if (_eq) return _eq;
    _eq = new EqualizerEditor(this);
    _stack->addWidget(_eq);
    _eq->onChanged = [this](Parameter* p, double v, bool skip) {
        // skip is inverted here: a skipped value passes false where the undoable changes pass
        // true.
        if (_preset) _preset->setParameterValue(p, v, !skip);
        _eq->setup(_eq->equalizer(), _preset && _preset->slotEnabled(_slot),
                   getEditorLayoutMode(window()->size()));
    };
    _eq->onChangeEnd = [this](Parameter* p, double newValue, double oldValue) {
        // The preset already holds the new value by now, so the old one must come with the call
        // for undo to have it.
        if (_device) parameter_changes::add(*_device, p, newValue, oldValue);
    };
    return _eq;
}

bool EffectEditor::showsEqualizer() const {
    return _eq && _stack->currentWidget() == _eq;
}

void EffectEditor::setup(NuxDevice* device, Preset* preset, int slot, EditorLayoutMode mode,
                         bool verticalDrag) {
    _device = device;
    _preset = preset;
    _slot = slot;
    // Without a preset or an effect the sliders page is shown.
    Processor* effect = preset ? preset->selectedEffect(slot) : nullptr;
    if (effect && effect->editorUI() == EffectEditorUI::EQ) {
        equalizer()->setup(effect, preset->slotEnabled(slot), mode);
        _stack->setCurrentWidget(_eq);
    } else {
        _sliders->setup(device, preset, slot, mode, verticalDrag);
        _stack->setCurrentWidget(_sliders);
    }
    // The size hints come from the current page, so the parent layout must ask again after a
    // switch.
    updateGeometry();
}

QSize EffectEditor::sizeHint() const {
    return _stack->currentWidget()->sizeHint();
}

QSize EffectEditor::minimumSizeHint() const {
    return _stack->currentWidget()->minimumSizeHint();
}
