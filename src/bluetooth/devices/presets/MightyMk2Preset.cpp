/*
 * Runs a seven-slot preset whose selection and on/off state live in a FixedSlots member, with a
 * channel volume in dB beside them. Some models are created in the constructor, while the
 * catalog's amplifiers and cabinets arrive as owning pointers that adopt() keeps alive for the
 * slots. Loading and saving run the base class first, then read or write the volume byte. The
 * volume goes out as a level from 0 to 100, using the conversion of PlugProPreset.
 */
#include "bluetooth/devices/presets/MightyMk2Preset.h"

#include <algorithm>
#include <cmath>

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/effects/NoiseGatePro.h"
#include "bluetooth/devices/effects/liteMk2/AnalogDelayLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/DampReverbLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/DigitalDelayLiteV2.h"
#include "bluetooth/devices/effects/liteMk2/FlangerLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/HallReverbLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/KCompLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/ModDelayLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/PH100LiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/Phase100LiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/Phase90LiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/PhiDelayLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/RoomReverbLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/RoseCompLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/SCFLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/SCH1LiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/TapeEchoLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/TouchWahLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/TremoloEFXLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/TremoloLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/VibeEFXLiteMk2.h"
#include "bluetooth/devices/effects/liteMk2/VibeLiteMk2.h"
#include "bluetooth/devices/effects/plug_pro/PlugProCatalog.h"
#include "bluetooth/devices/presets/PlugProPreset.h"
#include "utilities/DebugPrint.h"

namespace {
constexpr int kAmpSlot = 2;
constexpr int kCabinetSlot = 3;
}  // namespace

MightyMk2Preset::MightyMk2Preset(NuxDevice* device, int channel, QString channelName)
    : Preset(device, channel, std::move(channelName)) {
    using namespace plug_pro;
    using namespace liteMk2;
    // This has to happen in the body: adopt() appends to _adopted, which is declared after _slots
    // and so would not exist yet in the initialiser list.
    _slots = FixedSlots({
        {make<NoiseGatePro>()},
        {make<DistortionPlus>(), make<RCBoost>(), make<ACBoost>(), make<DistOne>(), make<TSDrive>(),
         make<BluesDrive>(), make<MorningDrive>(), make<EatDist>(), make<RedDirt>(), make<Crunch>(),
         make<MuffFuzz>(), make<Katana>(), make<STSinger>(), make<RoseCompLiteMk2>(),
         make<KCompLiteMk2>(), make<TouchWahLiteMk2>(), make<TremoloEFXLiteMk2>(),
         make<VibeEFXLiteMk2>(), make<PH100LiteMk2>()},
        adopt(PlugProCatalog::amplifiers()),
        adopt(PlugProCatalog::cabinets()),
        {make<ModCE1>(), make<ModCE2>(), make<STChorusPro>(), make<Vibrato>(),
         make<FlangerLiteMk2>(), make<Phase90LiteMk2>(), make<Phase100LiteMk2>(),
         make<SCFLiteMk2>(), make<VibeLiteMk2>(), make<TremoloLiteMk2>(), make<SCH1LiteMk2>()},
        {make<AnalogDelayLiteMk2>(), make<DigitalDelayLiteV2>(), make<ModDelayLiteMk2>(),
         make<TapeEchoLiteMk2>(), make<PhiDelayLiteMk2>()},
        {make<RoomReverbLiteMk2>(), make<HallReverbLiteMk2>(), make<PlateReverb>(),
         make<SpringReverb>(), make<DampReverbLiteMk2>()},
    });
}

MightyMk2Preset::~MightyMk2Preset() = default;

// Splits two roles: the raw pointer goes to the slot list and the ownership to _adopted. The slot
// pointers stay valid when _adopted grows, since moving a unique_ptr does not move the object it
// owns.
std::vector<Processor*> MightyMk2Preset::adopt(std::vector<std::unique_ptr<Processor>> list) {
    std::vector<Processor*> out;
    out.reserve(list.size());
    for (auto& p : list) {
        // Read before the move below, which leaves p null.
        out.push_back(p.get());
        _adopted.push_back(std::move(p));
    }
    return out;
}

const std::vector<Processor*>& MightyMk2Preset::getEffectsForSlot(int slot) const {
    return _slots.effects(slot);
}

int MightyMk2Preset::getSelectedEffectForSlot(int slot) const {
    return _slots.selected(slot);
}

bool MightyMk2Preset::slotEnabled(int slot) const {
    return _slots.enabled(slot);
}

std::vector<QColor> MightyMk2Preset::channelColorsList() const {
    return PlugProPreset::plugProChannelColors();
}

int MightyMk2Preset::getEffectArrayIndexFromNuxIndex(NuxFXID fxid, int nuxIndex) const {
    // The FXID serves directly as the slot position; an unknown one gives the empty list and so
    // falls through to 0.
    const std::vector<Processor*>& effects = _slots.effects(fxid.toInt());
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i]->nuxIndex() == nuxIndex) return static_cast<int>(i);
    // A number found nowhere gives the first model, so a caller cannot tell it from a real match
    // at position 0.
    return 0;
}

std::vector<Processor*> MightyMk2Preset::amplifierList() const {
    return _slots.effects(kAmpSlot);
}

std::vector<Processor*> MightyMk2Preset::cabinetList() const {
    return _slots.effects(kCabinetSlot);
}

void MightyMk2Preset::setVolume(double value, bool send) {
    // The volume steps and their bytes are the Rodu Vod preset's.
    if (std::isnan(value)) return;
    // NaN is refused above because clamp would let it through; an infinite value is clamped to the
    // nearer end.
    _volume = std::clamp(value, -12.0, 12.0);
    if (send) sendVolume();
}

void MightyMk2Preset::sendVolume() {
    // A preset without a device keeps its volume and sends nothing.
    if (NuxDevice* d = device()) d->sendChannelVolume(PlugProPreset::volumeToRaw(_volume));
}

void MightyMk2Preset::setVolumeRaw(int raw) {
    // 100 steps span 24 dB, so one step is 0.24 dB: 0 gives -12 dB, 50 gives 0 dB and 75 gives 6
    // dB.
    _volume = std::clamp(raw, 0, 100) / 100.0 * 24.0 - 12.0;
}

void MightyMk2Preset::setFirmwareVersion(int versionIndex) {
    if (versionIndex != 0)
        debugPrint(QStringLiteral("Unknown firmware version %1 ignored").arg(versionIndex));
}

void MightyMk2Preset::setupPresetFromNuxDataArray(const NuxData& data) {
    Preset::setupPresetFromNuxDataArray(data);
    // The base class has already read the data by now; 84 bytes or fewer leave the volume as it
    // was.
    if (data.size() <= static_cast<size_t>(volumeByte)) {
        debugPrint(QStringLiteral("Error: master volume outside of preset data!"));
        return;
    }
    setVolumeRaw(data[volumeByte]);
}

NuxData MightyMk2Preset::createNuxDataFromPreset() const {
    NuxData result = Preset::createNuxDataFromPreset();
    // Written like the reader expects it, so a QR round trip keeps the volume.
    const size_t at = 2 + volumeByte;
    // The index is 86, because two header bytes come before the payload in the result but not in
    // the data the reader indexes. A shorter result is returned without the volume.
    if (result.size() > at)
        result[at] = static_cast<std::uint8_t>(PlugProPreset::volumeToRaw(_volume));
    return result;
}

void MightyMk2Preset::storeSelectedEffectForSlot(int slot, int index) {
    _slots.setSelected(slot, index);
}

void MightyMk2Preset::storeSlotEnabled(int slot, bool enabled) {
    _slots.setEnabled(slot, enabled);
}
