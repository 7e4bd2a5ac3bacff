#include "midi/controllers/MidiController.h"

#include <QRegularExpression>

#include "utilities/DebugPrint.h"

MidiController::MidiController(HotkeyCallback callback) : hotkeyCallback(std::move(callback)) {}

MidiController::~MidiController() = default;

void MidiController::rebuildDictionary() {
    _codes.clear();
    _codeIndex.clear();
    for (const auto& hotkey : _hotkeys) {
        auto it = _codeIndex.constFind(hotkey->code);
        if (it != _codeIndex.constEnd()) {
            _codes[size_t(*it)].second = hotkey.get();
        } else {
            _codeIndex.insert(hotkey->code, int(_codes.size()));
            _codes.emplace_back(hotkey->code, hotkey.get());
        }
    }
}

ControllerHotkey* MidiController::getHotkeyByCode(qint64 code, bool anyControl) const {
    auto it = _codeIndex.constFind(code);
    if (it != _codeIndex.constEnd()) return _codes[size_t(*it)].second;
    const qint64 masked = ControllerHotkey::maskCode(code);
    for (const auto& [stored, hotkey] : _codes) {
        if (ControllerHotkey::maskCode(stored) != masked) continue;
        if (anyControl || HotkeyLabel::sliderMode(hotkey->control)) return hotkey;
    }
    return nullptr;
}

ControllerHotkey* MidiController::getHotkeyByFunction(HotkeyControl control, int index) const {
    for (const auto& hotkey : _hotkeys)
        if (hotkey->control == control && hotkey->index == index && hotkey->subIndex == 0)
            return hotkey.get();
    return nullptr;
}

void MidiController::assignHotkey(HotkeyControl control, int index, qint64 code,
                                  const QString& label, bool invert) {
    if (control == HotkeyControl::ParameterSet) code = ControllerHotkey::maskCode(code);
    if (ControllerHotkey* existing = getHotkeyByFunction(control, index)) {
        existing->code = code;
        existing->name = label;
        existing->invert = invert;
    } else {
        _hotkeys.push_back(std::make_unique<ControllerHotkey>(control, index, 0, code, label,
                                                              invert, hotkeyCallback));
    }
    rebuildDictionary();
}

void MidiController::removeHotkey(const ControllerHotkey* hotkey) {
    if (!hotkey) return;
    auto it = std::find_if(_hotkeys.begin(), _hotkeys.end(),
                           [hotkey](const auto& h) { return h.get() == hotkey; });
    if (it != _hotkeys.end()) _hotkeys.erase(it);
    rebuildDictionary();
}

void MidiController::removeHotkeyByFunction(HotkeyControl control, int index) {
    removeHotkey(getHotkeyByFunction(control, index));
}

Json MidiController::toJson() const {
    Json hotkeys = Json::array();
    for (const auto& hotkey : _hotkeys) hotkeys.push_back(hotkey->toJson());
    for (const Json& kept : _unreadHotkeys) hotkeys.push_back(kept);
    Json entry = Json::object();
    entry["name"] = name().toStdString();
    entry["id"] = id().toStdString();
    entry["hotkeys"] = std::move(hotkeys);
    return entry;
}

void MidiController::fromJson(const Json& entry, HotkeyCallback callback) {
    const Json* list = json_util::find(entry, "hotkeys");
    if (!list) return;
    if (!list->is_array()) {
        debugPrint(QStringLiteral("Error: the hotkeys of ") + name() +
                   QStringLiteral(" are not a list"));
        return;
    }
    _hotkeys.clear();
    _unreadHotkeys.clear();
    for (const Json& element : *list) {
        QString error;
        std::optional<ControllerHotkey> hotkey =
            ControllerHotkey::fromJson(element, callback, &error);
        if (!hotkey) {
            // Kept as it is: the next save writes it back, so an action this program
            // does not know is not lost from the user's file.
            debugPrint(error);
            _unreadHotkeys.push_back(element);
            continue;
        }
        _hotkeys.push_back(std::make_unique<ControllerHotkey>(std::move(*hotkey)));
    }
    rebuildDictionary();
}

UsbMidiController::UsbMidiController(QString deviceName, QString deviceId, HotkeyCallback callback)
    : MidiController(std::move(callback)), _name(cleanName(deviceName)), _id(std::move(deviceId)) {}

QString UsbMidiController::cleanName(const QString& deviceName) {
    static const QRegularExpression instanceNumber(QStringLiteral("#\\d+"));
    return QString(deviceName).remove(instanceNumber);
}
