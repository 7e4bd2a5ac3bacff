/*
 * Holds the behaviour the amplifier models share: presets made on demand, channel selection, the
 * drum machine and the reading of incoming messages. onDataReceived() sorts a message into a
 * channel report, a drum setting, a battery level or a knob change, and the last alters the
 * current preset. Reported channels and the program's own choices meet in setSelectedChannel(),
 * whose _selectedChannel decides which preset the knob, QR and level code works on. Outgoing
 * traffic passes through the host or the protocol object. A concrete model has to run
 * createPresets() before its channels can be used.
 */
#include "bluetooth/devices/NuxDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bluetooth/devices/NuxDeviceHost.h"
#include "bluetooth/devices/PresetMap.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/SharedPrefs.h"
#include "utilities/DebugPrint.h"

namespace {
// Gives the byte as 0..255. Where char is signed, 0xF0 would otherwise read as -16 and the
// comparison with 0xF0 would fail. The caller checks the size first.
int at(const QByteArray& b, int i) {
    return quint8(b[i]);
}
}  // namespace

// Leaves the host null but still makes a configuration record, because the accessors dereference
// _config without a check.
NuxDevice::NuxDevice(QObject* parent)
    : QObject(parent), _host(nullptr), _config(std::make_unique<NuxDeviceConfiguration>()) {}

NuxDevice::NuxDevice(NuxDeviceHost* control, std::unique_ptr<NuxDeviceConfiguration> config)
    : _host(control), _config(std::move(config)) {}

const std::vector<ProcessorInfo>& NuxDevice::processorList() const {
    static const std::vector<ProcessorInfo> none;
    return none;
}

std::unique_ptr<Preset> NuxDevice::getCustomPreset(int) {
    return nullptr;
}

// Null means the model has no protocol object; hasCommunication() then answers false and asks
// again on its next call.
std::unique_ptr<DeviceCommunication> NuxDevice::createCommunication() {
    return nullptr;
}

bool NuxDevice::hasCommunication() {
    // Made here and not in the constructor, where a virtual call would reach this class's own
    // version and give null.
    if (!_communication) _communication = createCommunication();
    return _communication != nullptr;
}

// Defined here because destroying the unique_ptr members needs the full Preset and
// DeviceCommunication types, which the header only declares.
NuxDevice::~NuxDevice() = default;

void NuxDevice::createPresets(const QStringList& presetChannelNames,
                              const QStringList& channelNamesList, PresetFactory factory) {
    _presetChannelNames = presetChannelNames;
    _presetFactory = std::move(factory);
    _presets.clear();
    // channelCount() must be overridden by the model that calls this: the default counts _presets,
    // which has just been emptied. The slots start out null and getPreset() fills them.
    _presets.resize(size_t(std::max(0, channelCount())));
    _config->activeChannels.assign(size_t(channelCount()), true);
    _channelNames = channelNamesList;
}

const std::vector<std::unique_ptr<Preset>>& NuxDevice::presets() const {
    // Makes the presets still lacking, so a call can be costly. Code that only has to update
    // existing presets uses presetsMade().
    for (int ch = 0; ch < int(_presets.size()); ++ch) getPreset(ch);
    return _presets;
}

std::vector<Preset*> NuxDevice::presetsMade() const {
    std::vector<Preset*> made;
    for (const auto& p : _presets)
        if (p) made.push_back(p.get());
    return made;
}

DeviceCommunication& NuxDevice::communication() {
    const bool present = hasCommunication();
    Q_ASSERT_X(present, "NuxDevice::communication", "a model without a protocol object");
    // Where assertions are compiled out, present would otherwise be an unused variable. Code that
    // also serves models without a protocol object asks hasCommunication() first.
    Q_UNUSED(present);
    return *_communication;
}

ProcessorInfo NuxDevice::slotInfo(const char* shortName, const char* longName, const char* keyName,
                                  NuxFXID id, QRgb argb, char32_t glyph, const char* stockIcon) {
    ProcessorInfo info;
    info.shortName = QString::fromLatin1(shortName);
    info.longName = QString::fromLatin1(longName);
    info.keyName = QString::fromLatin1(keyName);
    info.nuxFXID = id;
    // fromRgba keeps the alpha byte of argb, which the QColor constructor taking a QRgb ignores.
    info.color = QColor::fromRgba(argb);
    info.iconCodePoint = glyph;
    info.standardIcon = QString::fromLatin1(stockIcon);
    return info;
}

void NuxDevice::sendFullPresetSettings() {
    if (_host) _host->sendFullPresetSettings();
}

void NuxDevice::sendChannelVolume(int value) {
    if (hasCommunication()) communication().sendChannelVolume(value);
}

bool NuxDevice::isConnected() const {
    return _host && _host->isConnected();
}

int NuxDevice::getDrumStylesCount() {
    // Counted from the table in use now: a Rodu Vod whose firmware date switches it to
    // the table without the metronome styles must not offer style numbers it lacks.
    return getDrumStyles().count();
}

// ---- slots ------------------------------------------------------------------------------

const ProcessorInfo* NuxDevice::getProcessorInfoByKey(const QString& key) const {
    for (const ProcessorInfo& info : processorList())
        if (info.keyName == key) return &info;
    return nullptr;
}

std::optional<int> NuxDevice::getSlotByEffectKeyName(const QString& key) const {
    const ProcessorInfo* info = getProcessorInfoByKey(key);
    if (!info) return std::nullopt;
    // The identifier's number is taken as the slot number. A model for which the two differ has to
    // override this.
    return info->nuxFXID.toInt();
}

const ProcessorInfo* NuxDevice::getProcessorInfoByFXID(NuxFXID id) const {
    const auto& list = processorList();
    // The identifier serves as an index, so processorList() must be ordered by identifier: entry 3
    // has to describe identifier 3. Numbers outside the list give null.
    if (id.toInt() < 0 || id.toInt() >= int(list.size())) return nullptr;
    return &list[size_t(id.toInt())];
}

// ---- QR texts ---------------------------------------------------------------------------

QString NuxDevice::channelToQR(int channel) const {
    const Preset* preset = getPreset(channel);
    return preset ? Preset::qrTextFromData(preset->createNuxDataFromPreset()) : QString();
}

bool NuxDevice::isPresetSupported(const Json& map) const {
    return PresetMap::isPresetSupported(*this, map);
}

Json NuxDevice::presetToJson() const {
    return PresetMap::toJson(*this);
}

std::unique_ptr<Preset> NuxDevice::presetFromJson(const Json& map,
                                                  std::optional<double> cabinetLevel,
                                                  bool dontChangeChannel, bool qrOnly) {
    return std::move(
        PresetMap::fromJson(*this, map, cabinetLevel, dontChangeChannel, qrOnly).preset);
}

std::optional<QString> NuxDevice::jsonToQR(const Json& map) {
    return PresetMap::jsonToQR(*this, map);
}

PresetQRError NuxDevice::setupFromQRData(const QString& text) {
    Preset* preset = currentPreset();
    if (!preset) return PresetQRError::UnsupportedFormat;
    const PresetQRError result = preset->setupPresetFromQRData(text);
    // A refused text leaves the shown preset name alone.
    if (result == PresetQRError::Ok && _host) _host->clearPresetData();
    return result;
}

// ---- channels ---------------------------------------------------------------------------

Preset* NuxDevice::getPreset(int channel) const {
    if (channel < 0 || channel >= int(_presets.size())) return nullptr;
    // This reference points into _presets, so the factory must not cause createPresets() to run:
    // resizing the vector would leave it dangling.
    std::unique_ptr<Preset>& slot = _presets[size_t(channel)];
    // A preset asked for while it is being made is not there yet.
    if (!slot && _presetFactory && _presetBeingMade != channel) {
        // The previous value is put back afterwards, so the guard also holds when making one
        // channel's preset asks for another's: with 0 in the making and 2 made inside it, a later
        // request for 0 still gets null.
        const int outer = std::exchange(_presetBeingMade, channel);
        std::unique_ptr<Preset> made = _presetFactory(channel, presetChannelName(channel));
        _presetBeingMade = outer;
        // A nested call may have filled the slot meanwhile. Its preset stays, since pointers to it
        // may have been handed out, and the one just made is dropped.
        if (!slot) slot = std::move(made);
    }
    return slot.get();
}

bool NuxDevice::getChannelActive(int channel) const {
    const auto& flags = _config->activeChannels;
    return channel >= 0 && channel < int(flags.size()) && flags[size_t(channel)];
}

void NuxDevice::toggleChannelActive(int channel) {
    auto& flags = _config->activeChannels;
    if (channel < 0 || channel >= int(flags.size())) return;
    flags[size_t(channel)] = !flags[size_t(channel)];
    // Checked after the flip: if channel 2 is the only active one, switching it off leaves no flag
    // set, so it is set again and nothing is sent or announced. This keeps at least one channel
    // for the search in onChannelChangeReported().
    if (std::none_of(flags.begin(), flags.end(), [](bool f) { return f; })) {
        // The last active channel cannot be switched off.
        flags[size_t(channel)] = true;
        return;
    }
    if (activeChannelsOnDevice()) communication().sendActiveChannels(flags);
    Q_EMIT modelChanged();
}

void NuxDevice::setSelectedChannel(int channel, bool notifyDevice, bool notifyUI,
                                   bool sendFullPreset) {
    // An invalid channel does not end the call; it goes on as a request for channel 0.
    if (channel < 0 || channel >= channelCount()) {
        debugPrint(QStringLiteral("setSelectedChannel error: trying to set to invalid channel %1")
                       .arg(channel));
        channel = 0;
    }
    if (channel != _selectedChannel) {
        // Set before the calls below, since sendAmpLevel() reaches its preset through
        // currentPreset().
        _selectedChannel = channel;
        // The amplifier first: clearing the preset's name is news to every screen, and
        // a preset list of thousands took milliseconds to hear it before the change left.
        if (notifyDevice) _host->changeDeviceChannel(channel);
        _host->clearPresetData();
        // Only a switch the amplifier makes drops what it never stored; one inside the
        // program (a map or QR text made through a channel) leaves it as it was.
        if (notifyDevice && hasCommunication()) communication().onChannelSelected(channel);
    }
    // Stands outside the test for a changed channel, so a caller can have the whole preset sent
    // again for the channel already selected.
    if (sendFullPreset) _host->sendFullPresetSettings();
    // The level goes out once: a whole preset carries it already, and during the
    // connection its end sends it.
    if (isConnected() && !sendFullPreset && hasCommunication() &&
        communication().isConnectionReady())
        sendAmpLevel();
    if (notifyUI) _host->forceNotifyListeners();
}

// ---- received messages -------------------------------------------------------------------

void NuxDevice::onDataReceived(const QByteArray& bytes) {
    // Every message handled here needs a status byte and at least one data byte.
    if (bytes.size() < 2) return;
    const int status = at(bytes, 0);
    // The low four bits of a control or program change are the MIDI channel and are ignored: 0xB3
    // is handled like 0xB0.
    switch (status & 0xF0) {
        case 0xB0: {
            if (bytes.size() < 3) {
                debugPrint(
                    QStringLiteral("Ignoring short control change of %1 bytes").arg(bytes.size()));
                return;
            }
            const int cc = at(bytes, 1);
            const int value = at(bytes, 2);
            // Models that switch by program change answer -1 here, which no byte of 0..255 equals,
            // so their control changes fall through to the tests below.
            if (cc == channelChangeCC()) {
                onChannelChangeReported(value);
            } else if (cc == 122) {
                // Written straight to the record and not through setDrumsEnabled(), which would
                // send the value back to the amplifier. The style below is handled the same way.
                _config->drumsEnabled = value > 0;
                _host->forceNotifyListeners();
            } else if (cc == 123) {
                _config->selectedDrumStyle = value;
                _host->forceNotifyListeners();
            } else {
                onKnobChange(cc, value);
            }
            break;
        }
        case 0xC0: {
            const int channel = at(bytes, 1);
            if (channel < channelCount())
                onChannelChangeReported(channel);
            else
                debugPrint(QStringLiteral("Ignoring program change to channel %1").arg(channel));
            break;
        }
        default:
            // Battery reply of the legacy family: [0xF0, 0, ..., byte 7 = 5, byte 8 = 0x42, level].
            if (status == 0xF0 && bytes.size() >= 10 && at(bytes, 1) == 0 && at(bytes, 7) == 5 &&
                at(bytes, 8) == 66) {
                const int level = at(bytes, 9);
                if (level <= 100)
                    _host->onBatteryPercentage(level);
                else
                    debugPrint(QStringLiteral("Ignoring battery level %1").arg(level));
            }
            break;
    }
}

void NuxDevice::onKnobChange(int cc, int value) {
    Preset* preset = currentPreset();
    if (!preset) return;
    // Slots are searched in order and only the effect selected in each is asked. The first match
    // ends the search, so a controller number shared by two slots acts on the earlier one. A
    // number nobody claims changes nothing.
    for (int slot = 0; slot < effectsChainLength(); ++slot) {
        const auto& effects = preset->getEffectsForSlot(slot);
        const int selected = preset->getSelectedEffectForSlot(slot);
        if (selected < 0 || selected >= int(effects.size())) continue;
        Processor* effect = effects[size_t(selected)];
        // A switch value has two parts: either of the top two bits means on, and the low six hold
        // the effect's index. 0x43 is on with index 3, and 0x03 is off with the same index. An
        // effect with nuxEnableInverted() swaps on and off.
        const bool on = ((value & 0xC0) != 0) != effect->nuxEnableInverted();
        const auto selectByNuxIndex = [&] {
            // The amplifier's index need not be the position in the effects list, so it is
            // translated first. One without a counterpart leaves the selection as it is.
            const int index = preset->getEffectArrayIndexFromNuxIndex(preset->getFXIDFromSlot(slot),
                                                                      value & 0x3F);
            if (index >= 0 && index < int(effects.size()))
                preset->setSelectedEffectForSlot(slot, index, false);
        };
        bool matched = true;
        // One controller may carry both the switch and the selection, so this test must come
        // before the two single ones; otherwise the first of them would take the message and the
        // effect would never change.
        if (effect->midiCCEnableValue() == effect->midiCCSelectionValue() &&
            effect->midiCCEnableValue() == cc) {
            selectByNuxIndex();
            preset->setSlotEnabled(slot, on, false);
        } else if (cc == effect->midiCCEnableValue()) {
            preset->setSlotEnabled(slot, on, false);
        } else if (cc == effect->midiCCSelectionValue()) {
            selectByNuxIndex();
        } else {
            matched = false;
            // Parameters are tried only when the controller is neither the effect's switch nor its
            // selector.
            for (Parameter* p : effect->parameters()) {
                if (p->midiCC() == cc) {
                    p->setMidiValue(value);
                    matched = true;
                    break;
                }
            }
        }
        if (matched) {
            Q_EMIT modelChanged();
            return;
        }
    }
}

void NuxDevice::onChannelChangeReported(int channel) {
    if (channel < 0 || channel >= channelCount()) {
        debugPrint(QStringLiteral("Ignoring reported channel %1").arg(channel));
        return;
    }
    int target = channel;
    if (!activeChannelsOnDevice()) {
        // Moves on to the next active channel, wrapping at the end: with four channels and 1 and 2
        // inactive, a report of 1 gives 3. The eight checks reach every channel of a model that
        // has up to eight.
        for (int i = 0; i < 8; ++i) {
            if (getChannelActive(target)) break;
            target = (target + 1) % channelCount();
        }
    }
    // Edits not stored on the amplifier are dropped: the channel is as the amplifier has
    // it. Read before the switch, whose notification then shows the channel as read, with
    // the history of the dropped edits gone.
    if (Preset* preset = getPreset(target)) preset->setupPresetFromNuxData();
    // The switch sends the amplifier level of the channel.
    if (target == channel) {
        // Read before setSelectedChannel() overwrites _selectedChannel. That call gets
        // notifyDevice false and so does not tell the protocol object of the switch, which is why
        // it is done below.
        const bool switched = channel != _selectedChannel;
        setSelectedChannel(channel, false, true, false);
        // The amplifier switched by itself, and so dropped that channel's unstored edits.
        if (switched && hasCommunication()) communication().onChannelSelected(channel);
    } else {
        setSelectedChannel(target, true, true, false);
    }
}

void NuxDevice::onPresetsReady() {
    // A model that does not report its channel leaves the program without knowledge of it, so
    // channel 0 is selected and its whole preset sent.
    if (!reportsCurrentChannel()) setSelectedChannel(0, true, true, true);
    _host->onPresetsReady();
    // Set last: whatever the host does in its onPresetsReady() still sees presetsReady() as false.
    _presetsReady = true;
}

// ---- drum machine -----------------------------------------------------------------------

void NuxDevice::setDrumsEnabled(bool on, bool send) {
    _config->drumsEnabled = on;
    if (!send || !isConnected()) return;
    _host->sendBLEData(communication().drumsEnabledMessage(on));
}

void NuxDevice::setDrumsStyle(int style) {
    // A style picked while disconnected is only stored, and onConnect() puts the record back to 0.
    // Picking 0 right after connecting therefore counts as a repeat and sends nothing.
    if (style == _config->selectedDrumStyle) return;
    _config->selectedDrumStyle = style;
    if (!isConnected()) return;
    _host->sendBLEData(communication().drumsStyleMessage(style));
}

// A value stored without sending (a skipped movement of a drag) is still owed to the
// amplifier: the same value sent at the drag's end is no repeat and goes out.
void NuxDevice::setDrumsLevel(double level, bool send) {
    // In a drag, 70 with send false is stored and marked unsent. 70 with send true then passes
    // this test and goes out, and a third 70 stops here.
    if (level == _config->drumsVolume && !(send && _drumsLevelUnsent)) return;
    _config->drumsVolume = level;
    _drumsLevelUnsent = !send;
    if (!send || !isConnected()) return;
    _host->sendBLEData(communication().drumsLevelMessage(level));
}

double NuxDevice::drumsTempoAsStored(double tempo) {
    return communication().drumsTempoAsSent(
        std::isnan(tempo) ? 40.0 : std::clamp(tempo, 40.0, drumsMaxTempo()));
}

void NuxDevice::setDrumsTempo(double tempo, bool send) {
    const double clamped = drumsTempoAsStored(tempo);
    // Both sides are in the form the amplifier receives, so two requests that come out the same
    // there count as a repeat.
    if (clamped == _config->drumsTempo && !(send && _drumsTempoUnsent)) return;
    _config->drumsTempo = clamped;
    _drumsTempoUnsent = !send;
    if (send) communication().sendDrumsTempo(clamped);
}

void NuxDevice::startDrumsAt(double tempo) {
    if (!communication().drumsTempoCarriesSwitch()) {
        setDrumsEnabled(true);
        setDrumsTempo(tempo, true);
        return;
    }
    // Stored directly and sent without the repeat test of setDrumsTempo(): at an unchanged tempo
    // that test would hold back the message, and the switch it carries with it.
    _config->drumsEnabled = true;
    _config->drumsTempo = drumsTempoAsStored(tempo);
    _drumsTempoUnsent = false;
    communication().sendDrumsTempo(_config->drumsTempo);
}

void NuxDevice::resetDrumSettings() {
    _config->drumsEnabled = false;
    _config->selectedDrumStyle = 0;
    _config->drumsVolume = 50.0;
    _config->drumsTempo = 120.0;
    // Nothing is owed after a reset, so a later call with the default level or tempo is treated as
    // a repeat.
    _drumsLevelUnsent = _drumsTempoUnsent = false;
}

// ---- levels and device presets ----------------------------------------------------------

void NuxDevice::sendAmpLevel() {
    if (!masterVolumeEmulated()) return;
    Preset* preset = currentPreset();
    if (!preset) return;
    const int slot = amplifierSlotIndex();
    const auto& effects = preset->getEffectsForSlot(slot);
    const int selected = preset->getSelectedEffectForSlot(slot);
    // Also covers a slot without effects, where no index is below the size of 0.
    if (selected < 0 || selected >= int(effects.size())) return;
    for (Parameter* p : effects[size_t(selected)]->parameters())
        if (p->scaledByMasterVolume()) _host->sendParameter(p);
}

void NuxDevice::onConnect() {
    _presetsReady = false;
    // presets() makes the channels not used so far, so from here on every one has a preset to
    // receive what the amplifier sends.
    for (const auto& preset : presets()) preset->resetNuxData();
    resetDrumSettings();
}

void NuxDevice::onDisconnect() {
    communication().onDisconnect();
    communication().forgetPresetReadWhileCurrent();
    communication().resetReceptionCounters();
    _host->onBatteryPercentage(0);
}

void NuxDevice::resetNuxPresets() {
    // Stays false until onPresetsReady() or setPresetsReady() raises it again.
    _presetsReady = false;
    _host->resetNuxPresets();
}

void NuxDevice::saveNuxPreset() {
    _host->saveNuxPreset();
}

void NuxDevice::renameCabinet(int cabinetNumber, const QString& name) {
    if (!cabinetSupported()) return;
    // Filed under the model and the cabinet number, not under a preset, so one name serves all
    // channels.
    SharedPrefs::instance().setCustomCabinetName(productStringId(), cabinetNumber, name);
    Q_EMIT modelChanged();
}
