#pragma once

// The editor the preset editor shows for an effect: equalizers get the band editor,
// every other effect the slider list. Never stored.
enum class EffectEditorUI { Sliders, EQ };
