#include "midi/controllers/MidiControllerManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "bluetooth/BLEMidiHandler.h"
#include "midi/controllers/BleMidiManager.h"
#include "midi/controllers/UsbMidiManager.h"
#include "platform/DataFileReader.h"
#include "platform/DataFolderGate.h"
#include "platform/FileRewriter.h"
#include "platform/PlatformUtils.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"

namespace {

// Lives for the whole run once created; tests drop it with resetForTests().
MidiControllerManager* g_manager = nullptr;

const QString kFileName = QStringLiteral("midicontrollers.json");

}  // namespace

MidiControllerManager& MidiControllerManager::instance() {
    if (!g_manager) {
        g_manager = new MidiControllerManager();
        g_manager->loadConfig();
    }
    return *g_manager;
}

bool MidiControllerManager::exists() {
    return g_manager != nullptr;
}

void MidiControllerManager::resetForTests() {
    if (!g_manager) return;
    FileRewriter::waitAllIdle();
    delete g_manager;
    g_manager = nullptr;
}

HotkeyStream& MidiControllerManager::controllerStream() {
    static HotkeyStream stream;
    return stream;
}

// Controllers may outlive a manager dropped by a test; their callbacks reach whichever
// manager is current.
MidiController::HotkeyCallback MidiControllerManager::hotkeyCallback() {
    return [](HotkeyControl control) {
        if (g_manager) g_manager->onHotkeyReceived(control);
    };
}

MidiControllerManager::MidiControllerManager()
    : _usbMidiManager(std::make_unique<UsbMidiManager>()) {
    _bleMidiManager = new BleMidiManager(
        hotkeyCallback(), [this] { connectAvailableBLEDevices(); }, this);
    _hidController = std::make_shared<HidController>(hotkeyCallback());
    _controllers.push_back(_hidController);
    connect(_bleMidiManager, &BleMidiManager::changed, this,
            &MidiControllerManager::onBleMidiManagerChanged);
    // Connecting stops a scan, so the pedals wait for the start-up scan's end: it must
    // still find the amplifier.
    connect(&BLEMidiHandler::instance(), &BLEMidiHandler::scanningChanged, this,
            [this](bool scanning) {
                if (scanning || _startScanOver) return;
                _startScanOver = true;
                connectKnownBLEDevices();
                scheduleControllerWatch();
            });
}

MidiControllerManager::~MidiControllerManager() {
    _usbScanTimer.cancel();
    _watchTimer.cancel();
    for (const auto& controller : _controllers) {
        controller->statusCallback = nullptr;
        controller->dataCallback = nullptr;
    }
}

// ---- input -------------------------------------------------------------------------------

bool MidiControllerManager::onHIDData(quint32 hidUsage, const QString& label) {
    return onControlMessage(*_hidController, ControllerMessage::fromKey(hidUsage, label));
}

void MidiControllerManager::onControllerData(MidiController& controller, const QByteArray& bytes) {
    const bool learning = hasOnDataOverride();
    const std::vector<ControllerMessage> messages = ControllerMessage::decode(bytes, learning);
    // Learning takes the first message, the control that was pressed; the rest of the
    // notification is what that control sent after it.
    if (learning) {
        if (!messages.empty()) onControlMessage(controller, messages.front());
        return;
    }
    // In order, so of several positions of one pedal the last one stays.
    for (const ControllerMessage& message : messages) onControlMessage(controller, message);
}

bool MidiControllerManager::onControlMessage(MidiController& controller,
                                             const ControllerMessage& message) {
    if (_onDataOverride) {
        // A copy: the learn dialog may end learn mode from inside the call.
        const DataOverride capture = _onDataOverride;
        capture(controller, message.code, message.value, message.label);
        return true;
    }
    ControllerHotkey* hotkey = controller.getHotkeyByCode(message.code, false);
    if (!hotkey) return false;
    hotkey->execute(message.value);
    return true;
}

void MidiControllerManager::setOnDataOverride(DataOverride override) {
    _onDataOverride = std::move(override);
}

void MidiControllerManager::cancelOnDataOverride() {
    _onDataOverride = nullptr;
}

void MidiControllerManager::onHotkeyReceived(HotkeyControl control) {
    Q_EMIT controllerStream().hotkey(control);
}

// ---- controllers -------------------------------------------------------------------------

bool MidiControllerManager::listed(const MidiController& controller) const {
    return std::any_of(_controllers.begin(), _controllers.end(),
                       [&controller](const auto& c) { return *c == controller; });
}

void MidiControllerManager::adopt(const std::shared_ptr<MidiController>& controller) {
    _controllers.push_back(controller);
    controller->statusCallback = [](MidiController& c) {
        if (g_manager) g_manager->onControllerStatus(c);
    };
    controller->dataCallback = [](MidiController& c, const QByteArray& bytes) {
        if (g_manager) g_manager->onControllerData(c, bytes);
    };
    loadControllerHotkeys(*controller);
}

void MidiControllerManager::onBleMidiManagerChanged() {
    // The list may change under the loop (a listener starting a scan): walk a copy.
    const auto found = _bleMidiManager->controllers();
    for (const auto& controller : found)
        if (!listed(*controller)) adopt(controller);
    Q_EMIT changed();
    // The amplifier found first stops the scan before the pedals beside it are listed.
    if (_startScanOver) connectKnownBLEDevices();
}

void MidiControllerManager::onControllerStatus(MidiController&) {
    Q_EMIT changed();
}

void MidiControllerManager::connectAvailableBLEDevices() {
    const auto list = _controllers;
    for (const auto& controller : list) {
        if (controller->type() != ControllerType::MidiBle || controller->connected()) continue;
        controller->connect([](bool) {
            if (g_manager) Q_EMIT g_manager->changed();
        });
    }
}

void MidiControllerManager::connectKnownBLEDevices() {
    if (!_autoReconnect) return;
    const auto list = _controllers;
    for (const auto& controller : list) {
        if (controller->type() != ControllerType::MidiBle || controller->connected()) continue;
        // Once each: a pedal that fails or drops later is the user's to connect again.
        if (_autoReconnectTried.contains(controller->name())) continue;
        if (!hasStoredHotkeys(controller->name())) continue;
        _autoReconnectTried.insert(controller->name());
        controller->connect([](bool) {
            if (g_manager) Q_EMIT g_manager->changed();
        });
    }
}

bool MidiControllerManager::hasStoredHotkeys(const QString& name) const {
    if (!_rawConfig.is_array()) return false;
    for (const Json& entry : _rawConfig) {
        if (!entry.is_object() || json_util::getString(entry, "name", QString()) != name) continue;
        const Json* hotkeys = json_util::find(entry, "hotkeys");
        return hotkeys && hotkeys->is_array() && !hotkeys->empty();
    }
    return false;
}

bool MidiControllerManager::knownControllersMissing() const {
    if (!_rawConfig.is_array()) return false;
    for (const Json& entry : _rawConfig) {
        if (!entry.is_object()) continue;
        const QString name = json_util::getString(entry, "name", QString());
        if (name.isEmpty() || name == _hidController->name()) continue;
        if (_autoReconnectTried.contains(name) || !hasStoredHotkeys(name)) continue;
        return true;
    }
    return false;
}

void MidiControllerManager::scheduleControllerWatch() {
    if (!_autoReconnect || _watchScans >= std::size(controllerWatchDelaysMs)) return;
    if (!knownControllersMissing()) return;
    _watchTimer = Scheduler::instance().singleShot(controllerWatchDelaysMs[_watchScans++], [] {
        if (!g_manager || !g_manager->_autoReconnect) return;
        if (g_manager->knownControllersMissing()) {
            // Found pedals join the list through the scan's results and are connected there.
            debugPrint(QStringLiteral("Looking for the foot controllers of the controller file"));
            BLEMidiHandler::instance().startControllerScan();
        }
        g_manager->scheduleControllerWatch();
    });
}

void MidiControllerManager::startScan() {
    // From here on the user connects controllers from the list.
    _startScanOver = true;
    _autoReconnect = false;
    _watchTimer.cancel();
    Q_EMIT changed();
    _controllers.clear();
    _controllers.push_back(_hidController);
    loadControllerHotkeys(*_hidController);
    scanUsb();
    _bleMidiManager->startScan();
}

void MidiControllerManager::stopScan() {
    _bleMidiManager->stopScan();
    Q_EMIT changed();
}

bool MidiControllerManager::isScanning() const {
    return _bleMidiManager->isScanning();
}

void MidiControllerManager::setUsbMidiManager(std::unique_ptr<UsbMidiManager> manager) {
    _usbMidiManager = manager ? std::move(manager) : std::make_unique<UsbMidiManager>();
}

void MidiControllerManager::scanUsb() {
    _usbMidiManager->getDevices([](UsbMidiManager::Devices devices) {
        if (g_manager) g_manager->connectAvailableUsbDevices(std::move(devices));
    });
}

void MidiControllerManager::connectAvailableUsbDevices(
    std::vector<std::shared_ptr<MidiController>> devices) {
    for (const auto& device : devices) {
        if (!device) continue;
        // The keyboard is always the first entry and is never replaced.
        auto it = std::find_if(_controllers.begin() + 1, _controllers.end(),
                               [&device](const auto& c) { return *c == *device; });
        const bool wasListed = it != _controllers.end();
        if (wasListed) _controllers.erase(it);
        adopt(device);
        if (wasListed && !device->connected()) device->connect({});
    }
    Q_EMIT changed();
}

// ---- the controller file -----------------------------------------------------------------

void MidiControllerManager::loadConfig() {
    const std::optional<QString> dir = PlatformUtils::getAppDataDirectory();
    _path = dir ? QDir(*dir).filePath(kFileName) : QString();
    if (!_path.isEmpty() && !_controllersFile) {
        _controllersFile = std::make_unique<FileRewriter>(_path, [this] { return encodeConfig(); });
        _controllersFile->setMaxBytes(DataFileReader::kSettingsLimit);
    }
    _usbScanTimer = Scheduler::instance().singleShot(usbScanDelayMs, [this] { scanUsb(); });
    // A data folder that does not answer at start is read once it does.
    if (!_path.isEmpty() && !DataFolderGate::isOpen()) {
        DataFolderGate::whenOpen([] {
            if (g_manager) g_manager->readConfig(true);
        });
        return;
    }
    readConfig(false);
}

void MidiControllerManager::readConfig(bool late) {
    const DataFileReader::Result file =
        _path.isEmpty() ? DataFileReader::Result{}
                        : DataFileReader::read(_path, DataFileReader::kSettingsLimit);
    if (file.state != DataFileReader::State::Missing) {
        QString reason;
        std::optional<Json> parsed;
        if (file.state == DataFileReader::State::Unreadable) {
            reason = file.reason;
        } else {
            // A number out of range costs the hotkey that holds it (kept as written).
            parsed = json_util::parse(file.bytes, &reason, json_util::OutOfRange::markUnreadable);
            if (parsed && !parsed->is_array()) {
                parsed.reset();
                reason = QStringLiteral("the top level is not a list");
            }
        }
        if (parsed) {
            _rawConfig = std::move(*parsed);
            _rawTexts.clear();
            for (std::string_view text : json_util::elementTexts(
                     std::string_view(file.bytes.constData(), size_t(file.bytes.size()))))
                _rawTexts.emplace_back(text);
            if (_rawTexts.size() != _rawConfig.size()) _rawTexts.clear();
            // Assignments changed while the file could not be read are the newest: they
            // are kept, beside the file's entries of the other controllers.
            if (late && _controllersFile && _controllersFile->busy()) saveConfig();
            if (!late) {
                loadControllerHotkeys(*_hidController);
            } else {
                for (const auto& controller : _controllers) loadControllerHotkeys(*controller);
                Q_EMIT changed();
            }
        } else {
            debugPrint(kFileName + QStringLiteral(": ") + reason);
            // Moved aside before the first rewrite replaces it.
            FileRewriter::setAside(_path, reason, QStringLiteral("The controller assignments"));
        }
    }
}

bool MidiControllerManager::loadControllerHotkeys(MidiController& controller) {
    if (!_rawConfig.is_array()) return false;
    const QString name = controller.name();
    for (size_t i = 0; i < _rawConfig.size(); ++i) {
        const Json& entry = _rawConfig[i];
        if (!entry.is_object()) continue;
        if (json_util::getString(entry, "name", QString()) != name) continue;
        // The texts of its hotkeys as they stand, for those this program cannot read. Of
        // a key written twice the parse keeps the last value.
        std::vector<std::string_view> hotkeyTexts;
        if (i < _rawTexts.size())
            for (const auto& [key, value] : json_util::memberTexts(_rawTexts[i]))
                if (json_util::keyOf(key) == "hotkeys")
                    hotkeyTexts = json_util::elementTexts(value);
        controller.fromJson(entry, hotkeyCallback(), &hotkeyTexts);
        return true;
    }
    return false;
}

QByteArray MidiControllerManager::encodeConfig() const {
    std::string out = "[";
    for (size_t i = 0; i < _rawConfig.size(); ++i) {
        if (i) out += ',';
        out += i < _rawTexts.size() ? _rawTexts[i] : json_util::dump(_rawConfig[i]);
    }
    out += ']';
    return QByteArray(out.data(), qsizetype(out.size()));
}

void MidiControllerManager::saveConfig(std::function<void(bool ok)> done) {
    Json fresh = Json::array();
    std::vector<std::string> texts;
    QSet<QString> names;
    for (const auto& controller : _controllers) {
        fresh.push_back(controller->toJson());
        texts.push_back(controller->toJsonText());
        names.insert(controller->name());
    }
    // A foot controller that is switched off today keeps its assignments, as written.
    if (_rawConfig.is_array()) {
        for (size_t i = 0; i < _rawConfig.size(); ++i) {
            const Json& entry = _rawConfig[i];
            const Json* name = json_util::find(entry, "name");
            const std::optional<QString> text = name ? json_util::toString(*name) : std::nullopt;
            // An entry this program cannot read is kept too: it is the user's.
            if (!text || !names.contains(*text)) {
                fresh.push_back(entry);
                texts.push_back(i < _rawTexts.size() ? _rawTexts[i] : json_util::dump(entry));
            }
        }
    }
    _rawConfig = std::move(fresh);
    _rawTexts = std::move(texts);
    if (!_controllersFile) {
        if (done) done(false);
        return;
    }
    _controllersFile->scheduleWrite(std::move(done));
}
