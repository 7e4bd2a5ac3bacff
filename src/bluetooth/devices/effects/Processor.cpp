/*
 * Keeps an effect's parameter list and moves it to and from the preset image. Constructors of the
 * models fill the list through addParameter; getNuxPayload then writes number, parameters and
 * state, and setupFromNuxPayload reads the parameters back. Indexes are checked before each
 * access, so a short image costs only the positions it lacks.
 */
#include "bluetooth/devices/effects/Processor.h"

#include <algorithm>

#include "utilities/DebugPrint.h"

namespace {

void outsideError(int index) {
    debugPrint(QStringLiteral("Error: %1 outside of preset data!").arg(index));
}

bool inside(const NuxData& data, int index) {
    return index >= 0 && static_cast<size_t>(index) < data.size();
}

}  // namespace

Processor::Processor(QString name, bool isSeparator, QString category)
    : _name(std::move(name)), _isSeparator(isSeparator), _category(std::move(category)) {}

Processor::~Processor() = default;

// By default the version is ignored and the model keeps its own number; a model whose number
// differs between versions has to override this.
std::optional<int> Processor::getEquivalentEffect(int) const {
    return nuxIndex();
}

Parameter* Processor::addParameter(QString name, QString key, const ValueFormatter* formatter,
                                   int payloadIndex, int midiCC, double defaultValue,
                                   bool scaledByMasterVolume,
                                   std::optional<MidiControllerHandle> handle) {
    _parameters.push_back(std::make_unique<Parameter>(std::move(name), std::move(key), formatter,
                                                      payloadIndex, midiCC, defaultValue,
                                                      scaledByMasterVolume, std::move(handle)));
    // _parameters owns the object and this list only points to it. The pointers survive growth of
    // either vector because each Parameter has its own heap allocation.
    _parameterList.push_back(_parameters.back().get());
    return _parameterList.back();
}

Parameter* Processor::addParameter(QString name, QString key, const ValueFormatter* formatter,
                                   int payloadIndex, int midiCC, double defaultValue,
                                   bool scaledByMasterVolume, QString handleLabel,
                                   ControllerHandleId handleId) {
    return addParameter(std::move(name), std::move(key), formatter, payloadIndex, midiCC,
                        defaultValue, scaledByMasterVolume,
                        MidiControllerHandle{std::move(handleLabel), handleId});
}

void Processor::getNuxPayload(NuxData& data, bool enabled) const {
    // The number is assigned before the state is OR-ed in; the other order would wipe the state
    // where both share a byte.
    if (const std::optional<int> typeIndex = nuxEffectTypeIndex()) {
        if (inside(data, *typeIndex))
            data[*typeIndex] = static_cast<std::uint8_t>(std::clamp(nuxIndex(), 0, 255));
        else
            outsideError(*typeIndex);
    }
    for (const Parameter* p : _parameterList) {
        if (inside(data, p->payloadIndex()))
            data[p->payloadIndex()] = static_cast<std::uint8_t>(p->payloadByte());
        else
            outsideError(p->payloadIndex());
    }
    if (const std::optional<int> enableIndex = nuxEnableIndex()) {
        if (!inside(data, *enableIndex)) {
            outsideError(*enableIndex);
        } else if (enabled != nuxEnableInverted()) {
            // OR preserves a number in the same byte: number 1 with inverted mask 0x40 becomes
            // 0x41 when disabled. Bits are set here but not cleared, so a separate enable byte
            // must be zero on entry to express the opposite state.
            data[*enableIndex] |= static_cast<std::uint8_t>(nuxEnableMask() & 0xFF);
        }
    }
}

// Reads neither the effect number nor the state, so choosing the model that matches the payload is
// up to the caller.
void Processor::setupFromNuxPayload(const NuxData& data) {
    for (Parameter* p : _parameterList) {
        if (!inside(data, p->payloadIndex())) {
            outsideError(p->payloadIndex());
            continue;
        }
        p->setFromPayloadByte(data[p->payloadIndex()]);
    }
}
