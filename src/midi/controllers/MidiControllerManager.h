#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "midi/controllers/ControllerMessage.h"
#include "midi/controllers/HotkeyControl.h"
#include "midi/controllers/MidiController.h"
#include "utilities/Json.h"
#include "utilities/Scheduler.h"

class BleMidiManager;
class FileRewriter;
class UsbMidiManager;

// The broadcast of the hotkeys that the screens perform themselves: only the tuner
// hotkey, which the app bar turns into the tuner page and the open tuner page into
// closing itself. It exists on its own so that a screen can listen without creating
// the controller manager.
class HotkeyStream : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void hotkey(HotkeyControl control);
};

// The single owner of the remote controllers: the keyboard ("HID Input", always the
// first entry) and the BLE-MIDI foot controllers the amplifier scan finds. Every input
// is decoded into a code, a value and a label and either executes the hotkey bound to
// the code or, while the learn dialog is open, goes to that dialog instead. It keeps
// the assignments in "midicontrollers.json" and tells its listeners (changed()) when
// the list or a connection changes.
class MidiControllerManager : public QObject {
    Q_OBJECT
public:
    using DataOverride = std::function<void(MidiController& controller, qint64 code,
                                            std::optional<int> value, const QString& label)>;

    static constexpr qint64 usbScanDelayMs = 1000;

    // The single manager, created on first use: it reads the controller file then.
    static MidiControllerManager& instance();
    static bool exists();
    // Drops the manager so the next instance() builds a fresh one (tests only).
    static void resetForTests();

    static HotkeyStream& controllerStream();

    const std::vector<std::shared_ptr<MidiController>>& controllers() const { return _controllers; }
    const std::shared_ptr<HidController>& hidController() const { return _hidController; }

    // ---- input ---------------------------------------------------------------------------
    // A key-down of the window: the key's USB HID usage and its label. True when the key
    // was taken: it ran a hotkey, or learn mode has it.
    bool onHIDData(quint32 hidUsage, const QString& label);
    // A notification of a foot controller.
    void onControllerData(MidiController& controller, const QByteArray& bytes);

    // Learn mode: while an override is set every input goes to it and nothing executes.
    void setOnDataOverride(DataOverride override);
    void cancelOnDataOverride();
    bool hasOnDataOverride() const { return bool(_onDataOverride); }

    // ---- controllers -----------------------------------------------------------------------
    // Starts a scan from the controller page: the list is reset to the keyboard and
    // fills again as the scan finds controllers (connected ones come back).
    void startScan();
    void stopScan();
    bool isScanning() const;
    // Starts connecting every BLE controller of the list that is not connected.
    void connectAvailableBLEDevices();
    // Starts connecting every listed BLE controller that is not connected and has hotkeys
    // in the controller file: the pedals the user set up come back after a restart, also
    // when the start-up scan connected an amplifier.
    void connectKnownBLEDevices();
    // A pedal set up in the controller file that no scan has found yet (switched on after
    // the start, say) is looked for again by a short scan after each of these waits, then
    // no more: a few scans in a quarter of an hour, none once every such pedal was found
    // or the user scans by hand.
    static constexpr qint64 controllerWatchDelaysMs[] = {30000, 60000, 120000, 240000, 480000};
    void scanUsb();
    // The USB-MIDI source (tests hand in one that lists devices).
    void setUsbMidiManager(std::unique_ptr<UsbMidiManager> manager);

    // ---- the controller file -------------------------------------------------------------------
    // Reads "midicontrollers.json" (once, at construction) and applies the keyboard's
    // entry; the USB scan follows a second later.
    void loadConfig();
    // Reads the controller file; late: after the first controllers were made (the data
    // folder did not answer at start), whose assignments it then gives them.
    void readConfig(bool late);
    // Writes every listed controller's entry, in list order, followed by the entries of
    // controllers not seen in this run (their assignments are the user's). done, when
    // given, hears whether the write succeeded.
    void saveConfig(std::function<void(bool ok)> done = {});
    // Applies the first entry of the file that has the controller's name; false when
    // there is none.
    bool loadControllerHotkeys(MidiController& controller);
    const Json& rawConfig() const { return _rawConfig; }
    // Empty when the platform gives no data folder.
    const QString& configPath() const { return _path; }

Q_SIGNALS:
    // The controller list or a connection changed.
    void changed();

private:
    MidiControllerManager();
    ~MidiControllerManager() override;

    // True when the message was taken (a hotkey ran, or learn mode has it).
    bool onControlMessage(MidiController& controller, const ControllerMessage& message);
    void onHotkeyReceived(HotkeyControl control);
    void onBleMidiManagerChanged();
    void onControllerStatus(MidiController& controller);
    void connectAvailableUsbDevices(std::vector<std::shared_ptr<MidiController>> devices);
    void adopt(const std::shared_ptr<MidiController>& controller);
    bool listed(const MidiController& controller) const;
    // The controller file holds assignments for a controller of this name.
    bool hasStoredHotkeys(const QString& name) const;
    // Pedals with hotkeys in the file that no scan of this run has found.
    bool knownControllersMissing() const;
    void scheduleControllerWatch();
    static MidiController::HotkeyCallback hotkeyCallback();

    std::vector<std::shared_ptr<MidiController>> _controllers;
    std::shared_ptr<HidController> _hidController;
    BleMidiManager* _bleMidiManager = nullptr;
    std::unique_ptr<UsbMidiManager> _usbMidiManager;
    DataOverride _onDataOverride;
    QString _path;
    Json _rawConfig = Json::array();
    // The text of each entry of _rawConfig as the file holds it (or as it was last
    // written): what this program does not read is written back as it stood.
    std::vector<std::string> _rawTexts;
    QByteArray encodeConfig() const;
    std::unique_ptr<FileRewriter> _controllersFile;
    TimerHandle _usbScanTimer;
    // The start-up scan has ended, or a scan was started by hand before it did.
    bool _startScanOver = false;
    bool _autoReconnect = true;
    QSet<QString> _autoReconnectTried;
    TimerHandle _watchTimer;
    size_t _watchScans = 0;
};
