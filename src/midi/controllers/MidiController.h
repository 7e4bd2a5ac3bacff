#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "midi/controllers/ControllerHotkey.h"
#include "midi/controllers/HotkeyControl.h"
#include "utilities/Json.h"

// One remote controller (the keyboard, a BLE-MIDI or a USB-MIDI foot controller) with
// its hotkey assignments. Controllers are told apart by name: a controller found again
// by a later scan, even under another device id, is the same entry.
class MidiController : public std::enable_shared_from_this<MidiController> {
public:
    using HotkeyCallback = ControllerHotkey::HotkeyCallback;
    using StatusCallback = std::function<void(MidiController&)>;
    using DataCallback = std::function<void(MidiController&, const QByteArray&)>;
    using ConnectDone = std::function<void(bool connected)>;

    explicit MidiController(HotkeyCallback hotkeyCallback);
    virtual ~MidiController();
    MidiController(const MidiController&) = delete;
    MidiController& operator=(const MidiController&) = delete;

    virtual QString name() const = 0;
    virtual QString id() const = 0;
    virtual ControllerType type() const = 0;
    virtual bool connected() const = 0;
    // Completes with true when the controller is (now) connected.
    virtual void connect(ConnectDone done) = 0;

    bool operator==(const MidiController& other) const { return name() == other.name(); }

    // The manager sets these when the controller joins its list.
    StatusCallback statusCallback;
    DataCallback dataCallback;
    HotkeyCallback hotkeyCallback;

    const std::vector<std::unique_ptr<ControllerHotkey>>& hotkeys() const { return _hotkeys; }

    // The hotkey an input code triggers. An exact code wins; otherwise the first code
    // (in the order codes were first stored) with the same masked code, when
    // anyControl is set or that hotkey is a value hotkey. Null when none.
    ControllerHotkey* getHotkeyByCode(qint64 code, bool anyControl) const;
    // The first hotkey with that action and target.
    ControllerHotkey* getHotkeyByFunction(HotkeyControl control, int index) const;
    // Replaces the code, label and invert of the hotkey with that action and target, or
    // adds one. A value hotkey's code is stored masked.
    void assignHotkey(HotkeyControl control, int index, qint64 code, const QString& label,
                      bool invert);
    void removeHotkey(const ControllerHotkey* hotkey);
    void removeHotkeyByFunction(HotkeyControl control, int index);

    // The stored entry: "name", "id", "hotkeys". Hotkey entries this program could not
    // read are written back in their place among the others.
    Json toJson() const;
    // The same as text, with the entries this program could not read written exactly as
    // they stood in the file.
    std::string toJsonText() const;
    // Replaces the hotkeys with those of a stored entry (an entry without "hotkeys"
    // changes nothing). Entries that cannot be read are printed and kept aside, with
    // their text in the file when hotkeyTexts (the texts of the entry's "hotkeys"
    // elements, json_util::elementTexts) is given.
    void fromJson(const Json& entry, HotkeyCallback callback,
                  const std::vector<std::string_view>* hotkeyTexts = nullptr);

protected:
    void rebuildDictionary();

private:
    std::vector<std::unique_ptr<ControllerHotkey>> _hotkeys;
    // The code dictionary: codes in the order they were first stored, each with the
    // last hotkey of the list that has it.
    std::vector<std::pair<qint64, ControllerHotkey*>> _codes;
    QHash<qint64, int> _codeIndex;
    // A hotkey entry kept as it was, after `before` of the hotkeys that were read.
    struct KeptHotkey {
        Json entry;
        std::string text;
        size_t before;
    };
    std::vector<KeptHotkey> _unreadHotkeys;
    // Calls readable(i) for the hotkey at i and kept(k) for a kept entry, in file order.
    template <class Readable, class Kept>
    void inOrder(Readable readable, Kept kept) const;
};

// The computer keyboard. Its input arrives through the manager's key entry point.
class HidController final : public MidiController {
public:
    using MidiController::MidiController;
    QString name() const override { return QStringLiteral("HID Input"); }
    QString id() const override { return QStringLiteral("__hid__"); }
    ControllerType type() const override { return ControllerType::Hid; }
    bool connected() const override { return true; }
    void connect(ConnectDone done) override {
        if (done) done(true);
    }
};

// A USB-MIDI device. This program has no USB-MIDI transport: the source lists no
// devices, and a device it did list would have nothing to open.
class UsbMidiController final : public MidiController {
public:
    UsbMidiController(QString deviceName, QString deviceId, HotkeyCallback hotkeyCallback);
    QString name() const override { return _name; }
    QString id() const override { return _id; }
    ControllerType type() const override { return ControllerType::MidiUsb; }
    bool connected() const override { return false; }
    void connect(ConnectDone done) override {
        if (done) done(false);
    }

    // A USB device's name without its "#<digits>" instance numbers.
    static QString cleanName(const QString& deviceName);

private:
    QString _name;
    QString _id;
};
