/*
 * Manages a preset whose effect order can change. Models, selection and on/off state are stored by
 * FXID, while _chain says which FXID sits in each slot; slot methods translate through fxidAt(),
 * so reordering touches the chain alone. The chain must stay a permutation, which setChain()
 * checks and setFXIDAtSlot() keeps by exchanging entries. Loading reads effects, volume and chain
 * in that order and stops at the first part the data is too short for; saving writes the same
 * layout behind a two-byte header.
 */
#include "bluetooth/devices/presets/PlugProPreset.h"

#include <algorithm>
#include <cmath>

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/communication/PlugProReplyParser.h"
#include "utilities/DebugPrint.h"

using plug_pro::PlugProCatalog;

namespace {

// Payload positions of the family's layout.
constexpr int kVolumeByte = 84;
constexpr int kChainByte = 89;

}  // namespace

PlugProPreset::PlugProPreset(NuxDevice* device, int channel, QString channelName)
    : Preset(device, channel, std::move(channelName)) {
    _enabled.fill(true);
    for (int fxid = 0; fxid < groupCount; ++fxid) {
        _owned[fxid] = PlugProCatalog::group(fxid);
        for (const auto& p : _owned[fxid]) _groups[fxid].push_back(p.get());
    }
    for (int i = 0; i < chainLength; ++i) _chain[i] = NuxFXID(defaultChain[i]);
}

PlugProPreset::~PlugProPreset() = default;

int PlugProPreset::fxidAt(int slot) const {
    // -1 stands for no effect and is passed on to the by-FXID methods, which answer it like any
    // unknown FXID.
    if (slot < 0 || slot >= chainLength) return -1;
    return _chain[slot].toInt();
}

const std::vector<Processor*>& PlugProPreset::effectsForFXID(int fxid) const {
    return validFXID(fxid) ? _groups[fxid] : noEffects();
}

int PlugProPreset::selectedForFXID(int fxid) const {
    return validFXID(fxid) ? _selected[fxid] : 0;
}

bool PlugProPreset::enabledForFXID(int fxid) const {
    return validFXID(fxid) && _enabled[fxid];
}

const std::vector<Processor*>& PlugProPreset::getEffectsForSlot(int slot) const {
    return effectsForFXID(fxidAt(slot));
}

int PlugProPreset::getSelectedEffectForSlot(int slot) const {
    return selectedForFXID(fxidAt(slot));
}

bool PlugProPreset::slotEnabled(int slot) const {
    return enabledForFXID(fxidAt(slot));
}

NuxFXID PlugProPreset::getFXIDFromSlot(int slot) const {
    return NuxFXID(fxidAt(slot));
}

std::optional<int> PlugProPreset::getSlotFromFXID(NuxFXID fxid) const {
    for (int i = 0; i < chainLength; ++i)
        if (_chain[i] == fxid) return i;
    return std::nullopt;
}

void PlugProPreset::storeSelectedEffectForSlot(int slot, int index) {
    const int fxid = fxidAt(slot);
    // The wah placeholder and the gate have a single model.
    if (!validFXID(fxid) || _groups[fxid].size() < 2) return;
    _selected[fxid] = index;
}

void PlugProPreset::storeSlotEnabled(int slot, bool enabled) {
    const int fxid = fxidAt(slot);
    if (validFXID(fxid)) _enabled[fxid] = enabled;
}

void PlugProPreset::storeSlotSwap(int from, int to) {
    // The effect is moved, not exchanged: with chain A B C D, from 0 to 2 gives B C A D, and from
    // 3 to 1 gives A D B C. It is saved first because the shift overwrites its place. Both
    // positions must already be in range.
    const NuxFXID moved = _chain[from];
    // The ranges overlap, so entries shifting down are moved front to back and entries shifting up
    // back to front. Equal positions take the second branch with an empty range and change
    // nothing.
    if (from < to)
        std::move(_chain.begin() + from + 1, _chain.begin() + to + 1, _chain.begin() + from);
    else
        std::move_backward(_chain.begin() + to, _chain.begin() + from, _chain.begin() + from + 1);
    _chain[to] = moved;
}

void PlugProPreset::setFXIDAtSlot(int position, NuxFXID fxid) {
    if (position < 0 || position >= chainLength || fxid.toInt() < 1 || fxid.toInt() > 9) {
        debugPrint(QStringLiteral("Chain entry %1 at position %2 refused")
                       .arg(fxid.toInt())
                       .arg(position));
        return;
    }
    // The displaced entry goes to the place fxid leaves, so no FXID is lost or doubled: putting 3
    // at position 0 of 1 2 3 gives 3 2 1. This must come before the position is overwritten.
    const std::optional<int> old = getSlotFromFXID(fxid);
    if (old) _chain[*old] = _chain[position];
    _chain[position] = fxid;
}

bool PlugProPreset::setChain(const std::vector<int>& ids) {
    if (!plug_pro_reply::isValidChain(ids)) return false;
    for (int i = 0; i < chainLength; ++i) _chain[i] = NuxFXID(ids[i]);
    return true;
}

const std::vector<QColor>& PlugProPreset::plugProChannelColors() {
    static const std::vector<QColor> colors{
        QColor::fromRgba(0xFF00FF00), QColor::fromRgba(0xFFF0A00A), QColor::fromRgba(0xFFDC0000),
        QColor::fromRgba(0xFF2196F3), QColor::fromRgba(0xFF82E1FF), QColor::fromRgba(0xFFE778D7),
        QColor::fromRgba(0xFFE1BEE7)};
    return colors;
}

std::vector<QColor> PlugProPreset::channelColorsList() const {
    return plugProChannelColors();
}

int PlugProPreset::getEffectArrayIndexFromNuxIndex(NuxFXID fxid, int nuxIndex) const {
    const std::vector<Processor*>& group = effectsForFXID(fxid.toInt());
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i]->nuxIndex() == nuxIndex) return static_cast<int>(i);
    return 0;
}

std::vector<Processor*> PlugProPreset::amplifierList() const {
    // 3 is an FXID here, not a slot, so the list is found wherever the amplifier sits in the
    // chain.
    return _groups[3];
}

std::vector<Processor*> PlugProPreset::cabinetList() const {
    return effectsForFXID(PlugProFXID::cab.toInt());
}

void PlugProPreset::setFirmwareVersion(int versionIndex) {
    if (versionIndex != 0)
        debugPrint(QStringLiteral("Dururo Zaza Dez has no firmware version %1").arg(versionIndex));
}

// ---- channel volume ----

int PlugProPreset::volumeToRaw(double dB) {
    // Infinite values also give 0 instead of being clamped, and a NaN never reaches the cast to
    // int.
    if (!std::isfinite(dB)) return 0;
    // A volume read back from a level (raw / 100 * 24 - 12) can land a rounding error
    // below that level; flooring it bare would send one step less on every trip.
    const double exact = (std::clamp(dB, -12.0, 12.0) + 12.0) / 24.0 * 100.0;
    // 0 dB gives 50 and 6 dB gives 75; 0.1 dB comes to about 50.4, which is floored to 50.
    return std::clamp(static_cast<int>(std::floor(exact + 1e-9)), 0, 100);
}

void PlugProPreset::setVolume(double value, bool send) {
    if (!std::isfinite(value)) {
        debugPrint(QStringLiteral("Channel volume that is not a number ignored"));
        return;
    }
    _volume = std::clamp(value, -12.0, 12.0);
    if (send) sendVolume();
}

void PlugProPreset::sendVolume() {
    if (NuxDevice* d = device()) d->sendChannelVolume(volumeToRaw(_volume));
}

void PlugProPreset::setVolumeRaw(int raw) {
    _volume = std::clamp(raw, 0, 100) / 100.0 * 24.0 - 12.0;
}

// ---- payload ----

void PlugProPreset::setupPresetFromNuxDataArray(const NuxData& data) {
    // Bytes 1 to 9 hold one effect each; without all of them nothing is changed.
    if (data.size() <= 9) return;
    for (int k = 1; k <= 9; ++k) {
        // The low six bits are the model's number and 0x40 marks the effect as off: 0x43 is number
        // 3, off, and 0x03 is number 3, on. A number no model carries selects the first model.
        const int b = data[k];
        const std::vector<Processor*>& group = _groups[k];
        int index = 0;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->nuxIndex() == (b & 0x3F)) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (group.size() > 1) _selected[k] = index;
        _enabled[k] = (b & 0x40) == 0;
        // The chosen model alone is handed the payload; the others of the group are not touched.
        group[index]->setupFromNuxPayload(data);
    }

    if (data.size() <= static_cast<size_t>(kVolumeByte)) {
        debugPrint(QStringLiteral("Error: master volume outside of preset data!"));
        return;
    }
    setVolumeRaw(data[kVolumeByte]);

    if (data.size() <= static_cast<size_t>(kChainByte)) {
        debugPrint(QStringLiteral("Error: preset doesn't contain FX chain order settings"));
        return;
    }
    // Up to three leading bytes that are not identifiers are skipped.
    size_t start = kChainByte;
    // With bytes 89 and 90 at 0 and byte 91 at 5, the chain starts at 91.
    for (int i = 0; i < 3 && start < data.size() && (data[start] < 1 || data[start] > 9); ++i)
        ++start;
    if (start + chainLength > data.size()) {
        debugPrint(QStringLiteral("Error: preset doesn't contain FX chain order settings"));
        return;
    }
    const std::vector<int> ids(data.begin() + start, data.begin() + start + chainLength);
    if (!setChain(ids))
        debugPrint(
            QStringLiteral("Chain order in preset data is not a permutation of 1..9; "
                           "the chain stays as it was"));
}

NuxData PlugProPreset::createNuxDataFromPreset() const {
    NuxData data(qrDataLength(), 0);
    data[kVolumeByte] = static_cast<std::uint8_t>(volumeToRaw(_volume));
    // Just the selected model of each group is saved, along with the group's on/off state.
    for (int k = 1; k <= 9; ++k) _groups[k][_selected[k]]->getNuxPayload(data, _enabled[k]);
    for (int i = 0; i < chainLength; ++i)
        data[kChainByte + i] = static_cast<std::uint8_t>(_chain[i].toInt());

    NuxData result;
    result.reserve(data.size() + 2);
    // The Rodu Vod and the Space share the header: their presets are exchangeable.
    result.push_back(15);
    result.push_back(1);
    // The header shifts the payload by two, so the volume ends up at byte 86 and the chain starts
    // at byte 91.
    result.insert(result.end(), data.begin(), data.end());
    return result;
}
