#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bluetooth/devices/presets/PlugProPreset.h"
#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

// Randomised Rodu Vod presets for round trips: every group gets a random selection, a
// random on/off state and random values in every model (selected or not), the chain a
// random permutation and the volume a random level.
inline void randomise(PlugProPreset& p, std::mt19937& rng) {
    for (int fxid = 1; fxid <= 9; ++fxid) {
        const auto& group = p.effectsForFXID(fxid);
        for (Processor* model : group) {
            for (Parameter* q : model->parameters()) {
                const ValueFormatter* f = q->formatter();
                if (const SwitchFormatter* sw = f->asSwitch()) {
                    const auto values = sw->midiValues();
                    q->setValue(
                        values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)]);
                } else {
                    q->setValue(std::uniform_real_distribution<double>(f->min(), f->max())(rng));
                }
            }
        }
    }
    std::vector<int> chain{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(chain.begin(), chain.end(), rng);
    p.setChain(chain);
    for (int slot = 0; slot < PlugProPreset::chainLength; ++slot) {
        const int n = static_cast<int>(p.getEffectsForSlot(slot).size());
        p.setSelectedEffectForSlot(slot, std::uniform_int_distribution<int>(0, n - 1)(rng), false);
        p.setSlotEnabled(slot, std::bernoulli_distribution(0.5)(rng), false);
    }
    p.setVolume(std::uniform_real_distribution<double>(-12, 12)(rng), false);
}

// The same chain, selections and enables, and every parameter of every selected model
// within one payload step of the original.
inline void expectSamePreset(const PlugProPreset& a, const PlugProPreset& b) {
    EXPECT_EQ(a.chain(), b.chain());
    for (int slot = 0; slot < PlugProPreset::chainLength; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(a.getSelectedEffectForSlot(slot), b.getSelectedEffectForSlot(slot));
        EXPECT_EQ(a.slotEnabled(slot), b.slotEnabled(slot));
        const auto& pa = a.selectedEffect(slot)->parameters();
        const auto& pb = b.selectedEffect(slot)->parameters();
        ASSERT_EQ(pa.size(), pb.size());
        for (size_t i = 0; i < pa.size(); ++i) {
            const ValueFormatter* f = pa[i]->formatter();
            const double step = (f->max() - f->min()) / 100.0;
            EXPECT_NEAR(pa[i]->value(), pb[i]->value(), step) << pa[i]->key().toStdString();
        }
    }
    EXPECT_NEAR(a.volume(), b.volume(), 0.24);
}
