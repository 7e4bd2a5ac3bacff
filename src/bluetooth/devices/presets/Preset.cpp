/*
 * Holds the logic shared by the channel presets. An edit is checked against the slot's effect
 * list, stored through a virtual hook and only then announced as a signal of the owning device. A
 * payload from the amplifier is collected in pieces, joined and read slot by slot without
 * announcements. The writer does the reverse and puts two header bytes in front. QR import
 * validates the text completely before it reads the payload and has the device send the result.
 */
#include "bluetooth/devices/presets/Preset.h"

#include <QByteArray>
#include <algorithm>

#include "bluetooth/devices/NuxDevice.h"
#include "utilities/DebugPrint.h"

namespace {

// Grey used both for a slot without a descriptor and for a channel number outside the colour list.
const QColor kNoDescriptorColor = QColor::fromRgba(0xFF9E9E9E);

bool inside(const NuxData& data, int index) {
    return index >= 0 && static_cast<size_t>(index) < data.size();
}

void outsideError(int index) {
    debugPrint(QStringLiteral("Error: %1 outside of preset data!").arg(index));
}

}  // namespace

Preset::Preset(NuxDevice* device, int channel, QString channelName)
    : _device(device), _channel(channel), _channelName(std::move(channelName)) {}

Preset::~Preset() = default;

// The list is static so that getEffectsForSlot can return a reference that stays valid after the
// call.
const std::vector<Processor*>& Preset::noEffects() {
    static const std::vector<Processor*> empty;
    return empty;
}

// ---- slot interface ----

void Preset::setSelectedEffectForSlot(int slot, int index, bool notify) {
    const std::vector<Processor*>& effects = getEffectsForSlot(slot);
    if (index < 0 || static_cast<size_t>(index) >= effects.size()) {
        debugPrint(QStringLiteral("Effect index %1 outside of slot %2").arg(index).arg(slot));
        return;
    }
    // The store comes before the signal because the signal carries only the slot number: a
    // listener has to read the new index back from the preset.
    storeSelectedEffectForSlot(slot, index);
    if (notify && _device) Q_EMIT _device->effectChanged(slot);
}

void Preset::setSlotEnabled(int slot, bool enabled, bool notify) {
    // Payload reads pass through here too, so a slot that can't be switched keeps its state
    // whatever the data says.
    if (!slotSwitchable(slot) || getEffectsForSlot(slot).empty()) return;
    storeSlotEnabled(slot, enabled);
    if (notify && _device) Q_EMIT _device->effectSwitched(slot);
}

bool Preset::slotSwitchable(int) const {
    return true;
}

// In the base, slot number and identifier are the same number. A kind that reorders its chain must
// override this and getSlotFromFXID together, so that they stay inverses of each other.
NuxFXID Preset::getFXIDFromSlot(int slot) const {
    return NuxFXID(slot);
}

std::optional<int> Preset::getSlotFromFXID(NuxFXID fxid) const {
    return fxid.toInt();
}

void Preset::swapProcessorSlots(int from, int to) {
    // Without a device the length is 0, so every move is refused.
    const int length = _device ? _device->effectsChainLength() : 0;
    if (from < 0 || from >= length || to < 0 || to >= length) {
        debugPrint(QStringLiteral("Slot move %1 to %2 outside of the chain").arg(from).arg(to));
        return;
    }
    storeSlotSwap(from, to);
    if (_device) Q_EMIT _device->slotSwapped(to);
}

void Preset::storeSlotSwap(int, int) {}

QColor Preset::effectColor(int slot) const {
    const ProcessorInfo* info =
        _device ? _device->getProcessorInfoByFXID(getFXIDFromSlot(slot)) : nullptr;
    return info ? info->color : kNoDescriptorColor;
}

const std::vector<QColor>& Preset::baseChannelColors() {
    // fromRgba keeps the alpha byte, which some entries need: 0xDCE6E6FF has alpha 0xDC.
    static const std::vector<QColor> colors{
        QColor::fromRgba(0xFF00FF00), QColor::fromRgba(0xFFF0A00A), QColor::fromRgba(0xFFFF0000),
        QColor::fromRgba(0xDCE6E6FF), QColor::fromRgba(0xFF82E1FF), QColor::fromRgba(0xFFD28CFA),
        QColor::fromRgba(0xFF47A7F5), QColor::fromRgba(0xE6E6E6FF)};
    return colors;
}

std::vector<QColor> Preset::channelColorsList() const {
    return baseChannelColors();
}

QColor Preset::channelColor() const {
    const std::vector<QColor> colors = channelColorsList();
    if (_channel < 0 || static_cast<size_t>(_channel) >= colors.size()) return kNoDescriptorColor;
    return colors[_channel];
}

void Preset::setVolume(double, bool) {}

void Preset::setFirmwareVersion(int) {}

int Preset::getEffectArrayIndexFromNuxIndex(NuxFXID fxid, int nuxIndex) const {
    // An identifier without a slot gives 0, the same answer as an index outside the list.
    const std::optional<int> slot = getSlotFromFXID(fxid);
    if (!slot) return 0;
    const size_t count = getEffectsForSlot(*slot).size();
    return (nuxIndex >= 0 && static_cast<size_t>(nuxIndex) < count) ? nuxIndex : 0;
}

QString Preset::getAmpNameByNuxIndex(int nuxIndex, int) const {
    // Searched in the amplifier list itself: the amplifier's chain position differs
    // between channels on the reorderable models, so a position taken from another
    // channel's chain may name a slot with another list.
    const std::vector<Processor*> amps = amplifierList();
    if (amps.empty()) return QString();
    for (Processor* amp : amps)
        if (amp->nuxIndex() == nuxIndex) return amp->name();
    // An unknown index yields the first amplifier's name; the text is empty only when the list is
    // empty.
    return amps.front()->name();
}

Processor* Preset::selectedEffect(int slot) const {
    const std::vector<Processor*>& effects = getEffectsForSlot(slot);
    const int index = getSelectedEffectForSlot(slot);
    if (index < 0 || static_cast<size_t>(index) >= effects.size()) return nullptr;
    return effects[index];
}

// ---- payload ----

void Preset::readSlot(int slot, const NuxData& data) {
    const std::vector<Processor*>& effects = getEffectsForSlot(slot);
    if (effects.empty()) return;
    // The first model's byte positions, mask and inversion are used for the whole slot, so models
    // sharing a slot must agree on them.
    const Processor* first = effects[0];
    const std::optional<int> typeIndex = first->nuxEffectTypeIndex();
    const std::optional<int> enableIndex = first->nuxEnableIndex();
    const int mask = first->nuxEnableMask();
    const bool inverted = first->nuxEnableInverted();

    // A byte the data does not hold leaves the whole slot as it was: reading on would
    // guess at the effect or its state.
    if (typeIndex && !inside(data, *typeIndex)) return outsideError(*typeIndex);
    if (enableIndex && !inside(data, *enableIndex)) return outsideError(*enableIndex);

    if (!typeIndex) {
        // A slot without an effect-number byte holds one model: the gate's on/off bits
        // and the parameter bytes are still in the payload.
        setSelectedEffectForSlot(slot, 0, false);
        // With the inverted flag, set bits mean off: masked bits of 0 then switch the slot on.
        if (enableIndex)
            setSlotEnabled(slot, ((data[*enableIndex] & mask) != 0) != inverted, false);
        effects[0]->setupFromNuxPayload(data);
        return;
    }

    int b = data[*typeIndex];
    // When effect number and switch share a byte, the switch bits must go before the search. With
    // a mask of 0x40, byte 0x43 is looked up as 3, while the enable test further down still uses
    // the full byte.
    if (enableIndex && *enableIndex == *typeIndex) b &= ~mask;
    const auto match = std::find_if(effects.begin(), effects.end(),
                                    [b](const Processor* p) { return p->nuxIndex() == b; });
    // An effect number that no model has selects the first model, switched off, and leaves the
    // parameters as they were.
    if (match == effects.end()) {
        setSelectedEffectForSlot(slot, 0, false);
        setSlotEnabled(slot, false, false);
        return;
    }
    setSelectedEffectForSlot(slot, static_cast<int>(match - effects.begin()), false);
    if (!enableIndex) {
        setSlotEnabled(slot, false, false);
        return;
    }
    setSlotEnabled(slot, ((data[*enableIndex] & mask) != 0) != inverted, false);
    // selectedEffect looks up the stored index, so the selection has to be stored before the
    // parameters are read.
    if (Processor* selected = selectedEffect(slot)) selected->setupFromNuxPayload(data);
}

void Preset::setupPresetFromNuxDataArray(const NuxData& data) {
    if (data.size() <= 9) return;
    const int length = _device ? _device->effectsChainLength() : 0;
    for (int slot = 0; slot < length; ++slot) readSlot(slot, data);
}

NuxData Preset::createNuxDataFromPreset() const {
    // Bytes that no model writes stay 0. The models write at payload offsets, so the header is
    // added afterwards: payload byte 0 becomes result byte 2.
    NuxData data(std::max(0, qrDataLength()), 0);
    const int length = _device ? _device->effectsChainLength() : 0;
    for (int slot = 0; slot < length; ++slot) {
        if (const Processor* p = selectedEffect(slot)) p->getNuxPayload(data, slotEnabled(slot));
    }
    const int id = _device ? _device->deviceQRId() : 0;
    const int version = _device ? _device->deviceQRVersion() : 0;
    NuxData result;
    result.reserve(data.size() + 2);
    result.push_back(static_cast<std::uint8_t>(std::clamp(id, 0, 255)));
    result.push_back(static_cast<std::uint8_t>(std::clamp(version, 0, 255)));
    result.insert(result.end(), data.begin(), data.end());
    return result;
}

// ---- values ----

void Preset::setParameterValue(Parameter* parameter, double value, bool notify) {
    if (!parameter) return;
    // The value is set before the signal, so a listener reads the new one from the parameter.
    parameter->setValue(value);
    if (notify && _device) Q_EMIT _device->parameterChanged(parameter);
}

// ---- pieces ----

void Preset::addNuxPayloadPiece(NuxData data, int index, int total) {
    if (total <= 0) {
        debugPrint(QStringLiteral("Preset piece ignored: total of %1 pieces").arg(total));
        return;
    }
    if (index < 0 || index >= total) {
        debugPrint(
            QStringLiteral("Preset piece ignored: index %1 of %2 pieces").arg(index).arg(total));
        return;
    }
    // Only a changed total clears the list. Between two dumps with the same total resetNuxData
    // must be called, or pieces of the first count as pieces of the second. With a total of 3,
    // pieces 0 and 2 leave an empty entry at 1.
    if (static_cast<size_t>(total) != _pieces.size()) _pieces.assign(total, NuxData());
    _pieces[index] = std::move(data);
}

bool Preset::payloadPiecesReady() const {
    // An empty entry marks a missing piece, so a piece that arrives without bytes also counts as
    // missing.
    return std::none_of(_pieces.begin(), _pieces.end(),
                        [](const NuxData& piece) { return piece.empty(); });
}

void Preset::resetNuxData() {
    _pieces.clear();
}

// Call this only once payloadPiecesReady answers true: a missing piece adds nothing to the joined
// data and would shift the bytes behind it. The pieces stay stored afterwards.
void Preset::setupPresetFromNuxData() {
    NuxData joined;
    for (const NuxData& piece : _pieces) joined.insert(joined.end(), piece.begin(), piece.end());
    // Taken before the read, which overwrites the state. The comparison sees just what the writer
    // puts into a payload.
    const NuxData before = createNuxDataFromPreset();
    setupPresetFromNuxDataArray(joined);
    // What the amplifier holds replaced edits it never stored: their history goes with
    // them, or Redo would bring back an edit the amplifier dropped.
    if (createNuxDataFromPreset() != before) _changes.clear();
}

// ---- QR text ----

QString Preset::qrPrefix() {
    return QStringLiteral("nux://ZezoraZoz:");
}

QString Preset::qrTextFromData(const NuxData& data) {
    const QByteArray bytes(reinterpret_cast<const char*>(data.data()),
                           static_cast<qsizetype>(data.size()));
    return qrPrefix() + QString::fromLatin1(bytes.toBase64());
}

PresetQRError Preset::setupPresetFromQRData(const QString& text) {
    const QString prefix = qrPrefix();
    if (!text.startsWith(prefix)) return PresetQRError::UnsupportedFormat;
    const QString encoded = text.mid(prefix.size());
    // Latin-1 conversion would turn foreign characters into '?', which base64 refuses.
    for (const QChar c : encoded)
        if (c.unicode() > 0x7F) return PresetQRError::UnsupportedFormat;
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        encoded.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return PresetQRError::UnsupportedFormat;
    const QByteArray& bytes = decoded.decoded;
    // The size check must precede the access to the two header bytes.
    if (bytes.size() < 2 || !_device) return PresetQRError::UnsupportedFormat;

    // The cast to quint8 matters where char is signed: byte 0xF0 would otherwise become -16
    // instead of 240.
    const int id = static_cast<quint8>(bytes[0]);
    const int version = static_cast<quint8>(bytes[1]);
    // A refused header with this device's own id can only be down to the version; a different id
    // is reported as the wrong device.
    if (!_device->checkQRValid(id, version))
        return id == _device->deviceQRId() ? PresetQRError::WrongFWVersion
                                           : PresetQRError::WrongDevice;
    // Checked before anything is stored, so a short text leaves the preset untouched. A length of
    // 40 needs at least 42 decoded bytes; extra bytes are accepted and passed on to the reader.
    if (bytes.size() - 2 < qrDataLength()) return PresetQRError::UnsupportedFormat;

    const NuxData payload(bytes.begin() + 2, bytes.end());
    setupPresetFromNuxDataArray(payload);
    // Sent after the read, because the read itself announces nothing.
    _device->sendFullPresetSettings();
    return PresetQRError::Ok;
}
