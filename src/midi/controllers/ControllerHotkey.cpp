/*
 * Carries out the action a controller's hotkey is bound to, and turns the binding into JSON and
 * back. execute() picks a branch by the control field and passes the incoming value, where one
 * matters, to a helper that acts on the current device, its preset, the looper or the track
 * player. Effect and parameter hotkeys first search the effects chain for the handle their index
 * stands for, and the parameter search remembers its last hit. On the storage side, fromJson()
 * checks an entry, and after keepWritten() the stored form stays as it was written until a field
 * changes.
 */
#include "midi/controllers/ControllerHotkey.h"

#include <algorithm>

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/TempoFormatter.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"
#include "midi/controllers/SetlistPlayerActions.h"
#include "modules/TempoTrainer.h"
#include "platform/PresetsStorage.h"
#include "utilities/DelayTapTimer.h"

namespace {

// Steps that find nothing to load give up after this many presets.
constexpr int kMaxPresetSteps = 200;
// One press of rewind or fast forward moves this far: from 12000 ms to 7000 or to 17000.
constexpr qint64 kSeekStepMs = 5000;

// Gives the handle an effect has for this one action. The same effect can carry different handles
// for on, off, toggle, previous and next, so the control decides which of them is compared. A
// control outside these five has no slot handle.
std::optional<MidiControllerHandle> slotHandleFor(const Processor& effect, HotkeyControl control) {
    switch (control) {
        case HotkeyControl::EffectSlotEnable:
            return effect.midiControlOn();
        case HotkeyControl::EffectSlotDisable:
            return effect.midiControlOff();
        case HotkeyControl::EffectSlotToggle:
            return effect.midiControlToggle();
        case HotkeyControl::EffectDecrement:
            return effect.midiControlPrev();
        case HotkeyControl::EffectIncrement:
            return effect.midiControlNext();
        default:
            return std::nullopt;
    }
}

// The screens follow an action through the device control's notification.
void notifyScreens(NuxDevice& device) {
    // A device without a device control has nobody to notify, and the action still stands.
    if (NuxDeviceControl* control = device.deviceControl()) control->forceNotifyListeners();
}

}  // namespace

ControllerHotkey::ControllerHotkey(HotkeyControl control_, int index_, int subIndex_, qint64 code_,
                                   QString name_, bool invert_, HotkeyCallback callback)
    : control(control_),
      name(std::move(name_)),
      code(code_),
      index(index_),
      subIndex(subIndex_),
      invert(invert_),
      hotkeyCallback(std::move(callback)) {}

// ---- value scaling -----------------------------------------------------------------------

double ControllerHotkey::percentOf(std::optional<int> value) const {
    // A hotkey that comes without a value counts as 0, and values outside 0 to 127 are pulled to
    // the nearer end. That missing value therefore means 0 %, or 100 % when the hotkey is
    // inverted.
    int v = std::clamp(value.value_or(0), 0, 127);
    if (invert) v = 127 - v;
    // 64 gives about 50.4 %; inverted it becomes 63, about 49.6 %. Dividing by 127 rather than 128
    // lets the highest value reach exactly 100 %.
    return v / 127.0 * 100.0;
}

// Places a percentage on the formatter's own range in a straight line: with a range of -10 to 10,
// 0 % gives -10, 75 % gives 5 and 100 % gives 10. The percentage is not clamped here; percentOf()
// already keeps it within 0 to 100.
double ControllerHotkey::mapValueToFormatter(const ValueFormatter& formatter, double percent) {
    const double min = formatter.min();
    const double max = formatter.max();
    return min + percent * (max - min) / 100.0;
}

// ---- execution ---------------------------------------------------------------------------

void ControllerHotkey::execute(std::optional<int> value) {
    if (control == HotkeyControl::ToggleTuner) {
        // The tuner page belongs to the screens: the hotkey is only announced.
        if (hotkeyCallback) hotkeyCallback(control);
        return;
    }

    auto& deviceControl = NuxDeviceControl::instance();
    NuxDevice& device = deviceControl.device();
    // May be null. The slot, parameter and delay tap branches check it before they pass it on by
    // reference; the other branches work without a preset.
    Preset* preset = device.currentPreset();
    auto& player = SetlistPlayerActions::instance();

    switch (control) {
        case HotkeyControl::PreviousChannel:
            stepChannel(device, -1);
            return;
        case HotkeyControl::NextChannel:
            stepChannel(device, +1);
            return;
        case HotkeyControl::ChannelByIndex:
            selectChannel(device, index);
            return;
        case HotkeyControl::EffectSlotEnable:
        case HotkeyControl::EffectSlotDisable:
        case HotkeyControl::EffectSlotToggle:
        case HotkeyControl::EffectDecrement:
        case HotkeyControl::EffectIncrement:
            if (preset) slotAction(device, *preset);
            return;
        case HotkeyControl::ParameterSet:
            if (preset) hotkeyParameterSet(value, device, *preset);
            return;
        case HotkeyControl::DelayTapTempo:
            if (preset) delayTapTempo(device, *preset);
            return;
        case HotkeyControl::MasterVolumeSet:
            masterVolumeSet(value, device);
            return;
        case HotkeyControl::DrumsStartStop:
            // Starting and stopping needs a connected amplifier. The drum volume and tempo
            // branches below have no such check and change the device object either way.
            if (!deviceControl.isConnected()) return;
            device.setDrumsEnabled(!device.drumsEnabled());
            deviceControl.forceNotifyListeners();
            return;
        case HotkeyControl::DrumsVolume:
            device.setDrumsLevel(percentOf(value), true);
            deviceControl.forceNotifyListeners();
            return;
        case HotkeyControl::DrumsTempoMinus1:
            modifyTempo(device, -1);
            return;
        case HotkeyControl::DrumsTempoPlus1:
            modifyTempo(device, 1);
            return;
        case HotkeyControl::DrumsTempoMinus5:
            modifyTempo(device, -5);
            return;
        case HotkeyControl::DrumsTempoPlus5:
            modifyTempo(device, 5);
            return;
        case HotkeyControl::DrumsTempoTap:
            tapTempo(device);
            return;
        case HotkeyControl::DrumsPreviousStyle:
            stepDrumStyle(device, -1);
            return;
        case HotkeyControl::DrumsNextStyle:
            stepDrumStyle(device, 1);
            return;
        case HotkeyControl::LooperRecord:
        case HotkeyControl::LooperStop:
        case HotkeyControl::LooperClear:
        case HotkeyControl::LooperUndoRedo:
        case HotkeyControl::LooperLevel:
            looperAction(value, device);
            return;
        case HotkeyControl::JamTracksPlayPause:
            player.playPause();
            return;
        case HotkeyControl::JamTracksPreviousTrack:
            player.previous();
            return;
        case HotkeyControl::JamTracksNextTrack:
            player.next();
            return;
        case HotkeyControl::JamTracksRewind:
            player.setPosition(player.position() - kSeekStepMs);
            return;
        case HotkeyControl::JamTracksFF:
            player.setPosition(player.position() + kSeekStepMs);
            return;
        case HotkeyControl::JamTracksABRepeat:
            player.toggleABRepeat();
            return;
        case HotkeyControl::PreviousPresetGlobal:
            // The first flag lets the step cross into other categories, the second chooses the
            // direction: true is next, false is previous.
            changeToAdjacentPreset(device, true, false);
            return;
        case HotkeyControl::NextPresetGlobal:
            changeToAdjacentPreset(device, true, true);
            return;
        case HotkeyControl::PreviousPresetCategory:
            changeToAdjacentPreset(device, false, false);
            return;
        case HotkeyControl::NextPresetCategory:
            changeToAdjacentPreset(device, false, true);
            return;
        case HotkeyControl::ToggleTuner:
            // Not reached: the tuner hotkey has already returned above, before the device and the
            // player were looked up.
            return;
    }
}

// ---- channels ----------------------------------------------------------------------------

void ControllerHotkey::stepChannel(NuxDevice& device, int direction) {
    const int count = device.channelCount();
    if (count <= 0) return;
    int channel = device.selectedChannel();
    // At most one lap: with a single active channel the step comes back to it, and with
    // none (which the channel toggle never leaves) the step does nothing.
    for (int tries = 0; tries < count; ++tries) {
        // Adding the count keeps the sum from going negative, since the remainder of a negative
        // number is negative in C++. With 7 channels, a step back from channel 0 gives (0 - 1 + 7)
        // % 7 = 6, and a step forward from 6 gives 0.
        channel = (channel + direction + count) % count;
        if (device.getChannelActive(channel)) {
            selectChannel(device, channel);
            return;
        }
    }
}

void ControllerHotkey::selectChannel(NuxDevice& device, int channel) {
    // The channel is shown as the amplifier last sent it; edits it was not told to store
    // are gone on the amplifier too. Read before the switch so that its notification
    // already redraws the read preset.
    const int target = (channel >= 0 && channel < device.channelCount()) ? channel : 0;
    if (Preset* preset = device.getPreset(target)) preset->setupPresetFromNuxData();
    device.setSelectedChannel(channel, true, true, false);
}

// ---- effect slots ------------------------------------------------------------------------

std::optional<int> ControllerHotkey::findSlotByFunction(const Preset& preset,
                                                        int chainLength) const {
    // The stored index is turned into a handle id first. An index that stands for no handle finds
    // no slot, and the hotkey does nothing.
    const auto id = controllerHandleIdFromIndex(index);
    if (!id) return std::nullopt;
    for (int slot = 0; slot < chainLength; ++slot) {
        const auto& effects = preset.getEffectsForSlot(slot);
        if (effects.empty()) continue;
        // The first effect of a slot speaks for the whole slot, whichever effect is selected in
        // it, so the hotkey goes on finding its slot while the user steps through the effects. The
        // first matching slot in the chain wins.
        const auto handle = slotHandleFor(*effects.front(), control);
        if (handle && handle->id == *id) return slot;
    }
    return std::nullopt;
}

void ControllerHotkey::slotAction(NuxDevice& device, Preset& preset) {
    const std::optional<int> found = findSlotByFunction(preset, device.effectsChainLength());
    if (!found) return;
    const int slot = *found;
    switch (control) {
        case HotkeyControl::EffectSlotEnable:
            preset.setSlotEnabled(slot, true, true);
            break;
        case HotkeyControl::EffectSlotDisable:
            preset.setSlotEnabled(slot, false, true);
            break;
        case HotkeyControl::EffectSlotToggle:
            preset.setSlotEnabled(slot, !preset.slotEnabled(slot), true);
            break;
        case HotkeyControl::EffectDecrement:
        case HotkeyControl::EffectIncrement: {
            // Never 0 here: findSlotByFunction() passes over empty slots, so the remainder below
            // has a valid divisor.
            const int count = int(preset.getEffectsForSlot(slot).size());
            const int step = control == HotkeyControl::EffectIncrement ? 1 : -1;
            // Wraps at both ends. With 4 effects, a step back from 0 gives (0 - 1 + 4) % 4 = 3,
            // and a step forward from 3 gives 0.
            const int next = (preset.getSelectedEffectForSlot(slot) + step + count) % count;
            preset.setSelectedEffectForSlot(slot, next, true);
            break;
        }
        default:
            return;
    }
    notifyScreens(device);
}

// ---- parameters --------------------------------------------------------------------------

std::optional<ControllerHotkey::ParameterHit> ControllerHotkey::getEffectCached(NuxDevice& device,
                                                                                Preset& preset) {
    const auto id = controllerHandleIdFromIndex(index);
    if (!id) return std::nullopt;
    const int chainLength = device.effectsChainLength();

    // The remembered hit is used only for the same device and preset, and only while its slot
    // still lies within the chain. The slot is checked before the loop below asks the preset about
    // it.
    if (_cache && _cache->device == &device && _cache->preset == &preset &&
        _cache->hit.slot < chainLength) {
        bool same = true;
        // The search stops at the first match, so the hit holds as long as the selected effects up
        // to and including its slot are the same. A change in a later slot cannot bring an earlier
        // match. A hit in slot 2 compares slots 0, 1 and 2.
        for (int slot = 0; slot <= _cache->hit.slot && same; ++slot)
            same = preset.selectedEffect(slot) == _cache->selectedUpToSlot[size_t(slot)];
        if (same) return _cache->hit;
    }

    // From here on the old hit is void. A search that finds nothing leaves the cache empty, so the
    // next press searches the chain again.
    _cache.reset();
    for (int slot = 0; slot < chainLength; ++slot) {
        Processor* effect = preset.selectedEffect(slot);
        // A slot may have no selected effect. It is passed over here but still recorded as null in
        // the cache, so an effect that turns up there later makes the hit void.
        if (!effect) continue;
        const auto& parameters = effect->parameters();
        for (size_t i = 0; i < parameters.size(); ++i) {
            const auto& handle = parameters[i]->handle();
            // Only parameters of the selected effects are looked at, and many carry no handle at
            // all. The same hotkey can thus reach another parameter once a different effect is
            // selected.
            if (!handle || handle->id != *id) continue;
            Cache cache;
            cache.device = &device;
            cache.preset = &preset;
            for (int s = 0; s <= slot; ++s)
                cache.selectedUpToSlot.push_back(preset.selectedEffect(s));
            cache.hit =
                ParameterHit{slot, preset.getSelectedEffectForSlot(slot), int(i), parameters[i]};
            _cache = std::move(cache);
            return _cache->hit;
        }
    }
    return std::nullopt;
}

void ControllerHotkey::hotkeyParameterSet(std::optional<int> value, NuxDevice& device,
                                          Preset& preset) {
    const auto hit = getEffectCached(device, preset);
    // Without a formatter there is no range to map the controller's value onto, so the parameter
    // is left alone.
    if (!hit || !hit->parameter->formatter()) return;
    Parameter* parameter = hit->parameter;
    preset.setParameterValue(parameter,
                             mapValueToFormatter(*parameter->formatter(), percentOf(value)));
    notifyScreens(device);
}

void ControllerHotkey::delayTapTempo(NuxDevice& device, Preset& preset) {
    const auto hit = getEffectCached(device, preset);
    // Checked before the tap is counted: a tap without a target must not enter the timer, which
    // the drum tempo taps also use.
    if (!hit) return;
    DelayTapTimer::addClickTime();
    const std::optional<double> ms = DelayTapTimer::calculate();
    // No interval can be worked out yet, as after a first tap. The tap is recorded and the
    // parameter stays as it is.
    if (!ms) return;
    const ValueFormatter* formatter = hit->parameter->formatter();
    const TempoFormatter* tempo = formatter ? formatter->asTempo() : nullptr;
    // The page offers this hotkey only on delay times; a hand-edited target that is no
    // delay time takes no tapped interval.
    if (!tempo) return;
    // The timer gives milliseconds and the formatter takes seconds: an interval of 500 ms goes in
    // as 0.5.
    preset.setParameterValue(hit->parameter, tempo->timeToPercentage(*ms / 1000.0));
    notifyScreens(device);
}

void ControllerHotkey::masterVolumeSet(std::optional<int> value, NuxDevice& device) {
    NuxDeviceControl* deviceControl = device.deviceControl();
    if (!deviceControl) return;
    const double percent = percentOf(value);
    // An emulated master volume takes the percentage as it is. Otherwise the percentage is mapped
    // onto the device's decibel range, and a device without a decibel formatter ignores the
    // hotkey.
    if (device.masterVolumeEmulated()) {
        deviceControl->setMasterVolume(percent);
    } else if (const ValueFormatter* decibels = device.decibelFormatter()) {
        deviceControl->setMasterVolume(mapValueToFormatter(*decibels, percent));
    }
}

// ---- drums and looper --------------------------------------------------------------------

void ControllerHotkey::modifyTempo(NuxDevice& device, double delta) {
    device.setDrumsTempo(device.drumsTempo() + delta, true);
    notifyScreens(device);
}

void ControllerHotkey::tapTempo(NuxDevice& device) {
    DelayTapTimer::addClickTime();
    // Until the taps give a tempo, the drums keep the one they have.
    const std::optional<double> bpm = DelayTapTimer::calculateBpm();
    if (!bpm) return;
    device.setDrumsTempo(*bpm, true);
    notifyScreens(device);
}

void ControllerHotkey::stepDrumStyle(NuxDevice& device, int direction) {
    const int count = device.getDrumStylesCount();
    if (count <= 0) return;
    int style = device.selectedDrumStyle() + direction;
    // Wraps by hand: with 10 styles, a step back from 0 gives -1 and becomes 9, and a step forward
    // from 9 gives 10 and becomes 0. A selection beyond the list also lands on a valid style.
    if (style < 0) style = count - 1;
    if (style >= count) style = 0;
    device.setDrumsStyle(style);
    notifyScreens(device);
}

void ControllerHotkey::looperAction(std::optional<int> value, NuxDevice& device) {
    // The looper is an extra interface that a device class may or may not implement. The cast
    // gives null for those that do not, and the looper hotkeys then do nothing, just as they do
    // without a connection.
    auto* looper = dynamic_cast<Looper*>(&device);
    NuxDeviceControl* deviceControl = device.deviceControl();
    if (!looper || !deviceControl || !deviceControl->isConnected()) return;
    switch (control) {
        case HotkeyControl::LooperRecord:
            // A loop recorded over a tempo that keeps changing is of no use.
            if (TempoTrainer::instance().enable()) TempoTrainer::instance().setEnable(false);
            looper->looperRecordPlay();
            break;
        case HotkeyControl::LooperStop:
            looper->looperStop();
            break;
        case HotkeyControl::LooperClear:
            looper->looperClear();
            break;
        case HotkeyControl::LooperUndoRedo:
            looper->looperUndoRedo();
            break;
        case HotkeyControl::LooperLevel:
            // The fraction is cut off, not rounded: a value of 64 is about 50.4 % and is sent as
            // 50, and only 127 gives 100.
            looper->looperLevel(int(percentOf(value)));
            break;
        default:
            return;
    }
    deviceControl->forceNotifyListeners();
}

// ---- presets -----------------------------------------------------------------------------

void ControllerHotkey::changeToAdjacentPreset(NuxDevice& device, bool acrossCategories, bool next) {
    NuxDeviceControl* deviceControl = device.deviceControl();
    if (!deviceControl) return;
    const auto direction = next ? PresetChangeDirection::next : PresetChangeDirection::previous;
    const QString presetClass = device.presetClass();
    auto& storage = PresetsStorage::instance();
    QString uuid = deviceControl->presetUuid();
    // Walks from preset to preset until one belongs to this device's class, passing over those
    // made for other products. The check inside ends the walk only when a step leads nowhere or
    // back to its own start, so the limit is what ends a walk that circles among several presets
    // of other products.
    for (int i = 0; i < kMaxPresetSteps; ++i) {
        const PresetsStorage::PresetPtr preset =
            storage.findAdjacentPreset(uuid, acrossCategories, direction);
        // The same step from the same preset gives the same answer: no point asking
        // again when there is nothing to step to or the step comes back to where it was.
        if (!preset || preset->uuid() == uuid) return;
        if (preset->productId() == presetClass) {
            device.presetFromJson(preset->map());
            return;
        }
        // The next step starts from the preset just passed over; otherwise the search would return
        // the same one again.
        uuid = preset->uuid();
    }
}

// ---- the stored form ---------------------------------------------------------------------

Json ControllerHotkey::toJson() const {
    Json entry = Json::object();
    entry["name"] = name.toStdString();
    // The control is stored by name rather than by its number in the enum, and fromJson() looks it
    // up by that name. A renamed stored name would make older entries unreadable.
    entry["control"] = HotkeyLabel::storedName(control).toStdString();
    entry["code"] = code;
    entry["index"] = index;
    entry["subIndex"] = subIndex;
    entry["invert"] = invert;
    return entry;
}

std::optional<ControllerHotkey> ControllerHotkey::fromJson(const Json& entry,
                                                           HotkeyCallback callback,
                                                           QString* error) {
    // The error text is optional for the caller. It is written only on failure, so after a
    // successful read it still holds whatever it held before.
    auto fail = [error](const QString& why) -> std::optional<ControllerHotkey> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!entry.is_object()) return fail(QStringLiteral("Error: hotkey entry is not an object"));
    const QString controlText = json_util::getString(entry, "control", QString());
    const std::optional<HotkeyControl> control = HotkeyLabel::fromStoredName(controlText);
    if (!control) return fail(QStringLiteral("Error: Unknown HotkeyControl type: ") + controlText);
    const Json* code = json_util::find(entry, "code");
    const std::optional<qint64> codeValue = code ? json_util::toInt(*code) : std::nullopt;
    // The code has no default: a missing one and one that is not an integer both reject the entry.
    // The name and the inversion fall back to an empty name and false.
    if (!codeValue) return fail(QStringLiteral("Error: hotkey ") + controlText + " has no code");
    // An index that is there but no integer ("43" typed by hand) is not read as 0: the
    // entry is kept as it is, so the next save does not write 0 over the user's value.
    auto number = [&entry](const char* key) -> std::optional<qint64> {
        const Json* v = json_util::find(entry, key);
        // A missing or null index reads as 0, which is a value; only one that is present but not
        // an integer gives no value and rejects the entry.
        if (!v || v->is_null()) return 0;
        return json_util::toInt(*v);
    };
    const std::optional<qint64> index = number("index");
    const std::optional<qint64> subIndex = number("subIndex");
    if (!index || !subIndex)
        return fail(
            QStringLiteral("Error: hotkey ") + controlText +
            QStringLiteral(" has %1 that is not a whole number")
                .arg(index ? QStringLiteral("a \"subIndex\"") : QStringLiteral("an \"index\"")));
    // The file may hold numbers wider than an int. They are pulled to the nearest limit instead of
    // wrapping round: 3000000000 becomes 2147483647.
    auto to32Bits = [](qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); };
    ControllerHotkey hotkey(*control, to32Bits(*index), to32Bits(*subIndex), *codeValue,
                            json_util::getString(entry, "name", QString()),
                            json_util::getBool(entry, "invert", false), std::move(callback));
    // Compares the fields with the numbers as they were read, so the flag tells that at least one
    // of them did not fit.
    hotkey._clampedWhenRead = hotkey.index != *index || hotkey.subIndex != *subIndex;
    return hotkey;
}

// Remembers the entry and its text together with what toJson() gives at this moment. It must be
// called while the fields are still as they were read, since that snapshot is what later tells an
// edited hotkey from an untouched one.
void ControllerHotkey::keepWritten(Json entry, std::string text) {
    _written =
        std::make_shared<const Written>(Written{toJson(), std::move(entry), std::move(text)});
}

Json ControllerHotkey::storedJson() const {
    Json now = toJson();
    // An untouched hotkey gives back the entry as it was kept, including what the fields cannot
    // hold, such as extra keys or an index that was clamped. Once any stored field differs from
    // the snapshot, the entry is built from the fields; setting the field back brings the kept
    // entry back too.
    return _written && now == _written->readAs ? _written->entry : now;
}

std::string ControllerHotkey::storedText() const {
    Json now = toJson();
    // The text is kept apart from the entry because dumping a parsed entry can change its spacing
    // or the way a number is written, and an unedited hotkey should not alter the file.
    return _written && now == _written->readAs ? _written->text : json_util::dump(now);
}
