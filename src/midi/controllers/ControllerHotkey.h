#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/controllers/HotkeyControl.h"
#include "utilities/Json.h"

class NuxDevice;
class Parameter;
class Preset;
class Processor;
class ValueFormatter;

// One assignment of a controller: the action, the input code that triggers it and the
// action's target. Executing it acts on the current amplifier model through the same
// operations the screens use, so the amplifier and every open screen follow.
class ControllerHotkey {
public:
    using HotkeyCallback = std::function<void(HotkeyControl)>;

    // Value hotkeys store and match their code with the low 8 bits cleared.
    static constexpr qint64 maskCode(qint64 code) { return code & 0xFFFFFF00LL; }

    ControllerHotkey(HotkeyControl control, int index, int subIndex, qint64 code, QString name,
                     bool invert, HotkeyCallback callback);

    HotkeyControl control;
    // The label shown in the hotkey list, as the learn dialog captured it.
    QString name;
    qint64 code = 0;
    // The channel for ChannelByIndex, the ControllerHandleId number for slot, parameter
    // and delay-tap hotkeys, 0 otherwise.
    int index = 0;
    int subIndex = 0;
    bool invert = false;
    HotkeyCallback hotkeyCallback;

    // Performs the action; value is the 0..127 position of a knob or pedal (none for a
    // button or a key, which value hotkeys take as 0).
    void execute(std::optional<int> value);

    // The stored entry, keys in the order "name", "control", "code", "index",
    // "subIndex", "invert".
    Json toJson() const;
    // Reads a stored entry. None, with why in error, for an entry that names no action
    // or lacks a usable code; the caller keeps such an entry as it is.
    static std::optional<ControllerHotkey> fromJson(const Json& entry, HotkeyCallback callback,
                                                    QString* error = nullptr);

    // An entry holding a value the hotkey cannot (an index past 32 bits, clamped when
    // read) is written back as it stood for as long as the hotkey is as read: the value
    // is the user's, as other values this program does not read. keepWritten gives the
    // entry's text; the stored forms below are the entry's own while the hotkey is
    // unchanged, toJson()'s otherwise.
    bool clampedWhenRead() const { return _clampedWhenRead; }
    void keepWritten(Json entry, std::string text);
    Json storedJson() const;
    std::string storedText() const;

    // The percentage a value hotkey makes of a value (clamped to 0..127, reversed when
    // inverted), and that percentage on a formatter's range.
    double percentOf(std::optional<int> value) const;
    static double mapValueToFormatter(const ValueFormatter& formatter, double percent);

private:
    struct Written {
        Json readAs;  // toJson() when read
        Json entry;
        std::string text;
    };
    bool _clampedWhenRead = false;
    std::shared_ptr<const Written> _written;

    struct ParameterHit {
        int slot = 0;
        int effect = 0;
        int position = 0;
        Parameter* parameter = nullptr;
    };

    void stepChannel(NuxDevice& device, int direction);
    void selectChannel(NuxDevice& device, int channel);
    std::optional<int> findSlotByFunction(const Preset& preset, int chainLength) const;
    void slotAction(NuxDevice& device, Preset& preset);
    // The parameter the target handle names, in a slot of the current chain.
    std::optional<ParameterHit> getEffectCached(NuxDevice& device, Preset& preset);
    void hotkeyParameterSet(std::optional<int> value, NuxDevice& device, Preset& preset);
    void delayTapTempo(NuxDevice& device, Preset& preset);
    void masterVolumeSet(std::optional<int> value, NuxDevice& device);
    void modifyTempo(NuxDevice& device, double delta);
    void tapTempo(NuxDevice& device);
    void stepDrumStyle(NuxDevice& device, int direction);
    void looperAction(std::optional<int> value, NuxDevice& device);
    void changeToAdjacentPreset(NuxDevice& device, bool acrossCategories, bool next);

    // The parameter found last: reused while the same model is current and every slot
    // up to the found one holds the same selected effect, which is exactly when a fresh
    // walk would find the same parameter.
    struct Cache {
        const NuxDevice* device = nullptr;
        const Preset* preset = nullptr;
        std::vector<const Processor*> selectedUpToSlot;
        ParameterHit hit;
    };
    std::optional<Cache> _cache;
};
