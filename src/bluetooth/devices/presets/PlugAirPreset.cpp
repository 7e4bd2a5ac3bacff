/*
 * Keeps two complete sets of effect lists, one per firmware generation, and answers slot queries
 * from the set that _version picks. The constructor fills the owning lists first and then builds
 * the raw-pointer lists the queries return. Switching generation changes the index, then pulls the
 * shared selections into range. Models stored under the other generation are translated through
 * their equivalents, without switching.
 */
#include "bluetooth/devices/presets/PlugAirPreset.h"

#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/effects/NoiseGate2Param.h"
#include "utilities/DebugPrint.h"

using plug_air::PlugAirCatalog;
using plug_air::ProcessorList;

namespace {

std::vector<Processor*> view(const ProcessorList& list) {
    std::vector<Processor*> out;
    out.reserve(list.size());
    for (const auto& p : list) out.push_back(p.get());
    return out;
}

}  // namespace

PlugAirPreset::PlugAirPreset(NuxDevice* device, int channel, QString channelName)
    : Preset(device, channel, std::move(channelName)) {
    // _enabled has no initialiser of its own, unlike _selected, so its flags would be
    // indeterminate without this.
    _enabled.fill(true);
    _gate.push_back(std::make_unique<NoiseGate2Param>());
    _cabinets = PlugAirCatalog::cabinets();
    for (int v = 0; v < 2; ++v) {
        _efx[v] = PlugAirCatalog::efx(v);
        _amps[v] = PlugAirCatalog::amplifiers(v);
        _mod[v] = PlugAirCatalog::modulation(v);
        _delay[v] = PlugAirCatalog::delay(v);
        _reverb[v] = PlugAirCatalog::reverb(v);
        // The gate and the cabinets appear in both sets as the same objects, so their values carry
        // over when the generation changes.
        _lists[v] = {view(_gate),   view(_efx[v]),   view(_amps[v]),  view(_cabinets),
                     view(_mod[v]), view(_delay[v]), view(_reverb[v])};
    }
}

PlugAirPreset::~PlugAirPreset() = default;

const std::vector<Processor*>& PlugAirPreset::getEffectsForSlot(int slot) const {
    if (slot < 0 || slot >= slotCount) return noEffects();
    return _lists[_version][slot];
}

int PlugAirPreset::getSelectedEffectForSlot(int slot) const {
    // Slot 0 is the gate with its single model, so its position is fixed at 0 and storing one is
    // refused.
    if (slot <= 0 || slot >= slotCount) return 0;
    return _selected[slot];
}

void PlugAirPreset::storeSelectedEffectForSlot(int slot, int index) {
    if (slot <= 0 || slot >= slotCount) return;
    _selected[slot] = index;
}

bool PlugAirPreset::slotEnabled(int slot) const {
    if (slot < 0 || slot >= slotCount || isFixedSlot(slot)) return true;
    return _enabled[slot];
}

bool PlugAirPreset::slotSwitchable(int slot) const {
    return !isFixedSlot(slot);
}

void PlugAirPreset::storeSlotEnabled(int slot, bool enabled) {
    if (slot < 0 || slot >= slotCount || isFixedSlot(slot)) return;
    _enabled[slot] = enabled;
}

std::vector<QColor> PlugAirPreset::channelColorsList() const {
    // With no device, or one of another type, the cast gives null and the base colours are used.
    const auto* plug = dynamic_cast<const NuxMightyPlug*>(device());
    if (plug && plug->variant() == PlugAirVariant::MightyAir) return airChannelColors();
    return baseChannelColors();
}

const std::vector<QColor>& PlugAirPreset::airChannelColors() {
    static const std::vector<QColor> colors{
        QColor::fromRgba(0xFF00FF00), QColor::fromRgba(0xFFD4CA00), QColor::fromRgba(0xFFFF0000),
        QColor::fromRgba(0xDCFF00FF), QColor::fromRgba(0xFF00BFFF), QColor::fromRgba(0xFFE08E00),
        QColor::fromRgba(0xFF147DFF)};
    return colors;
}

void PlugAirPreset::setFirmwareVersion(int versionIndex) {
    if (versionIndex != 0 && versionIndex != 1) {
        debugPrint(QStringLiteral("Unknown Vorove Dadu/Air version: %1").arg(versionIndex));
        return;
    }
    _version = versionIndex;
    // The shared index may point past the end of a shorter list.
    for (int slot = 1; slot < slotCount; ++slot) {
        // A selection of 14 in a list that now has 12 entries becomes 11; going back to the longer
        // list does not restore 14.
        const int count = int(_lists[_version][slot].size());
        if (_selected[slot] >= count) _selected[slot] = count - 1;
    }
}

NuxData PlugAirPreset::createNuxDataFromPreset() const {
    NuxData data = Preset::createNuxDataFromPreset();
    if (data.size() > 1) data[1] = static_cast<std::uint8_t>(_version == 0 ? 0 : 2);
    return data;
}

std::vector<Processor*> PlugAirPreset::amplifierList() const {
    return _lists[_version][2];
}

QString PlugAirPreset::getAmpNameByNuxIndex(int nuxIndex, int versionIndex) const {
    if (versionIndex != 0 && versionIndex != 1) {
        debugPrint(QStringLiteral("Unknown Vorove Dadu/Air version: %1").arg(versionIndex));
        return QString();
    }
    const std::vector<Processor*>& amps = _lists[versionIndex][2];
    // The number is used as a position without a search, which needs each amplifier list to be in
    // number order from 0.
    if (nuxIndex < 0 || nuxIndex >= int(amps.size())) return QString();
    return amps[nuxIndex]->name();
}

std::optional<int> PlugAirPreset::equivalentPosition(int slot, int storedVersion,
                                                     int nuxIndex) const {
    const NuxFXID fxid = getFXIDFromSlot(slot);
    // Within one generation no translation is needed, and the result is never none.
    if (storedVersion == _version) return getEffectArrayIndexFromNuxIndex(fxid, nuxIndex);
    if (storedVersion != 0 && storedVersion != 1) {
        debugPrint(QStringLiteral("Unknown Vorove Dadu/Air version: %1").arg(storedVersion));
        return std::nullopt;
    }
    if (slot < 0 || slot >= slotCount) return std::nullopt;
    const std::vector<Processor*>& stored = _lists[storedVersion][slot];
    // A number outside the stored list is treated as its first model, so that model's equivalent
    // is looked up.
    const int k = (nuxIndex >= 0 && nuxIndex < int(stored.size())) ? nuxIndex : 0;
    const std::optional<int> equivalent = stored[k]->getEquivalentEffect(_version);
    if (!equivalent) return std::nullopt;
    // The equivalent is a device number of the current generation, so it still has to be turned
    // into a position.
    return getEffectArrayIndexFromNuxIndex(fxid, *equivalent);
}
