/*
 * Holds one controller's hotkeys, finds the one an input code triggers, and converts the set to
 * and from its stored entry. The owning list is the master copy; the code dictionary points into
 * it, so each change to the list or to a stored code is followed by a rebuild. Loading splits the
 * stored elements into hotkeys and kept entries that remember their position, and both forms of
 * saving merge the two again through one shared walk.
 */
#include "midi/controllers/MidiController.h"

#include <QRegularExpression>

#include "utilities/DebugPrint.h"

MidiController::MidiController(HotkeyCallback callback) : hotkeyCallback(std::move(callback)) {}

MidiController::~MidiController() = default;

// Of hotkeys sharing a code, the later one takes over the earlier one's slot: codes 5, 7, 5 on
// hotkeys A, B, C give (5, C), (7, B). That order matters because the masked search takes the
// first match.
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
    // Reached when a control sends a code that differs from the stored one only in the part the
    // mask drops. A masked match that fails the test below doesn't end the search; a later one may
    // still pass.
    for (const auto& [stored, hotkey] : _codes) {
        if (ControllerHotkey::maskCode(stored) != masked) continue;
        if (anyControl || HotkeyLabel::sliderMode(hotkey->control)) return hotkey;
    }
    return nullptr;
}

// Only hotkeys with subIndex 0 count, so assigning or removing by function never touches one with
// another subIndex.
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
    // Erasing destroys the hotkey, so the caller's pointer is dead afterwards. The rebuild drops
    // it from the dictionary and lets an earlier hotkey with the same code answer again.
    if (it != _hotkeys.end()) _hotkeys.erase(it);
    rebuildDictionary();
}

void MidiController::removeHotkeyByFunction(HotkeyControl control, int index) {
    removeHotkey(getHotkeyByFunction(control, index));
}

template <class Readable, class Kept>
void MidiController::inOrder(Readable readable, Kept kept) const {
    size_t k = 0;
    for (size_t i = 0; i < _hotkeys.size(); ++i) {
        // Relies on the kept entries being sorted by `before`, as loading leaves them. For a file
        // A, x, y, B with x and y unreadable, both have before = 1, so they come out after A
        // (index 0) and ahead of B (index 1).
        for (; k < _unreadHotkeys.size() && _unreadHotkeys[k].before <= i; ++k)
            kept(_unreadHotkeys[k]);
        readable(*_hotkeys[i]);
    }
    // Entries that stood behind the last readable hotkey, or all of them when there is none.
    for (; k < _unreadHotkeys.size(); ++k) kept(_unreadHotkeys[k]);
}

Json MidiController::toJson() const {
    Json hotkeys = Json::array();
    inOrder([&hotkeys](const ControllerHotkey& h) { hotkeys.push_back(h.storedJson()); },
            [&hotkeys](const KeptHotkey& k) { hotkeys.push_back(k.entry); });
    Json entry = Json::object();
    entry["name"] = name().toStdString();
    entry["id"] = id().toStdString();
    entry["hotkeys"] = std::move(hotkeys);
    return entry;
}

// Joined by hand because a kept entry's text must go in unchanged, which dumping a parsed value
// would not ensure.
std::string MidiController::toJsonText() const {
    std::string hotkeys;
    auto add = [&hotkeys](const std::string& text) {
        if (!hotkeys.empty()) hotkeys += ',';
        hotkeys += text;
    };
    inOrder([&add](const ControllerHotkey& h) { add(h.storedText()); },
            [&add](const KeptHotkey& k) { add(k.text); });
    return R"({"name":)" + json_util::dump(Json(name().toStdString())) + R"(,"id":)" +
           json_util::dump(Json(id().toStdString())) + R"(,"hotkeys":[)" + hotkeys + "]}";
}

void MidiController::fromJson(const Json& entry, HotkeyCallback callback,
                              const std::vector<std::string_view>* hotkeyTexts) {
    const Json* list = json_util::find(entry, "hotkeys");
    // Both early returns come before the clearing, so an entry without a usable list leaves the
    // current hotkeys in place.
    if (!list) return;
    if (!list->is_array()) {
        debugPrint(QStringLiteral("Error: the hotkeys of ") + name() +
                   QStringLiteral(" are not a list"));
        return;
    }
    _hotkeys.clear();
    _unreadHotkeys.clear();
    // Texts are matched to elements by index, so a differing count, such as an empty list of
    // texts, makes every element fall back to its dumped form.
    const bool withTexts = hotkeyTexts && hotkeyTexts->size() == list->size();
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& element = (*list)[i];
        QString error;
        std::optional<ControllerHotkey> hotkey =
            ControllerHotkey::fromJson(element, callback, &error);
        if (!hotkey) {
            // Kept as it is: the next save writes it back, so an action this program
            // does not know is not lost from the user's file.
            debugPrint(error);
            _unreadHotkeys.push_back(
                {element, withTexts ? std::string((*hotkeyTexts)[i]) : json_util::dump(element),
                 _hotkeys.size()});
            continue;
        }
        if (hotkey->clampedWhenRead())
            hotkey->keepWritten(
                element, withTexts ? std::string((*hotkeyTexts)[i]) : json_util::dump(element));
        _hotkeys.push_back(std::make_unique<ControllerHotkey>(std::move(*hotkey)));
    }
    // Until this runs the dictionary still points at the hotkeys destroyed by the clearing above,
    // so no lookup may happen in between.
    rebuildDictionary();
}

UsbMidiController::UsbMidiController(QString deviceName, QString deviceId, HotkeyCallback callback)
    : MidiController(std::move(callback)), _name(cleanName(deviceName)), _id(std::move(deviceId)) {}

// Removes every match, so "Pedal#2 Port#10" becomes "Pedal Port". As controllers are compared by
// name, a device that returns under another instance number still equals its earlier entry.
QString UsbMidiController::cleanName(const QString& deviceName) {
    static const QRegularExpression instanceNumber(QStringLiteral("#\\d+"));
    return QString(deviceName).remove(instanceNumber);
}
