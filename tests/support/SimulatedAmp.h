#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "bluetooth/devices/effects/Processor.h"
#include "utilities/Scheduler.h"

class NuxDevice;
class ScriptedBLEController;
struct BLEScanResult;

// Where a simulated amplifier's radio reaches the program: the scripted central in the
// tests, a mock BlueZ on a private bus when the simulator runs beside the real program.
class SimulatedAmpRadio {
public:
    virtual ~SimulatedAmpRadio() = default;
    virtual void advertise(const BLEScanResult& hit) = 0;
    virtual void notify(const QString& deviceId, const QByteArray& packet) = 0;
};

// An amplifier on the other side of a ScriptedBLEController: it advertises a model's
// name, reads every packet the program writes to it, answers the requests of its
// protocol kind with the replies of the message catalog (after replyDelayMs of virtual
// time), keeps its own channel presets and settings, and can turn knobs and change
// channels by itself. On demand it misbehaves: replies late, not at all, twice, cut
// short, or something foreign in their place.
//
// Extending it for a protocol: add the request to handle<Kind>() (return true when the
// request is answered or consumed) and build the reply with the framing helpers. A test
// can answer further requests with setExtraHandler() before the built-in ones.
class SimulatedAmp {
public:
    enum class Kind { PlugAir, PlugPro, LiteMk2, Lite };

    struct Config {
        QString name;      // advertised name
        QString deviceId;  // the central's id, lower case
        Kind kind = Kind::PlugAir;
        int productVID = 0x30;
        int channelCount = 7;
        int channelChangeCC = 49;  // legacy kinds; -1 for program change
        int payloadLength = 40;
        int pieceSize = 12;                                 // payload bytes per preset piece
        int firmwareNumber = 21;                            // Plug/Air firmware reply
        QString firmwareDate = QStringLiteral("20240315");  // Rodu Vod firmware reply
        int batteryLevel = 80;
        qint64 replyDelayMs = 5;

        // The kind, channels, payload size and name of an application model.
        static Config forModel(NuxDevice& model, const QString& advertisedName = QString());
    };

    struct Settings {
        bool ecoMode = false;
        int btEq = 0;
        int usbMode = 0, usbInput = 50, usbOutput = 50;
        bool drumsOn = false;
        int drumStyle = 0, drumLevel = 50, drumBass = 50, drumMiddle = 50, drumTreble = 50;
        int drumTempo = 120;
        int activeChannelMask = 0x7F;
        bool micMute = false;
        int micVolume = 50, usbRecording = 50, usbPlayback = 50, usbDryWet = 50;
        int btEqGroup = 0, micNoiseGate = 0, micSens = 50, micDecay = 50, speakerEqGroup = 0;
    };

    struct Misbehaviour {
        enum class What { Late, Missing, Duplicated, Truncated, Foreign };
        What what = What::Missing;
        // Which requests it hits; every request when not set.
        std::function<bool(const QByteArray& request)> matches;
        int times = 1;       // replies it affects, -1 for all
        qint64 delayMs = 0;  // Late: on top of the usual delay
        int keepBytes = 4;   // Truncated: bytes left of the reply
        QByteArray foreign;  // Foreign: sent in place of the reply (a default when empty)
    };

    SimulatedAmp(ScriptedBLEController& ble, Config config);
    SimulatedAmp(SimulatedAmpRadio& radio, Config config);
    ~SimulatedAmp();
    SimulatedAmp(const SimulatedAmp&) = delete;
    SimulatedAmp& operator=(const SimulatedAmp&) = delete;

    const Config& config() const { return _config; }
    Settings& settings() { return _settings; }

    // Puts the amplifier in range of the scripted central.
    void advertise();
    // Called by the write observer for every packet written to this amplifier.
    void onWrite(const QByteArray& packet);

    // ---- presets kept on the amplifier --------------------------------------------------
    // payloadLength bytes; shorter payloads are padded with zeros.
    void setPayload(int channel, const NuxData& payload);
    const NuxData& payload(int channel) const { return _payloads.at(size_t(channel)); }
    // Changes a channel as an edit on the amplifier does: a reset brings back what
    // setPayload gave.
    void editPayload(int channel, const NuxData& payload);
    int currentChannel() const { return _currentChannel; }
    // As a real amplifier does: edits of the current channel not stored are dropped when
    // it switches to another channel, which then plays its stored preset. Off by default
    // (edits are kept); turned on, what the channels hold now counts as stored.
    void setDropsUnstoredEdits(bool on);
    int stores() const { return _stores; }
    int resets() const { return _resets; }
    // Runs when a store arrives; it may change the stored payload of the channel.
    void setOnStore(std::function<void(int channel)> f) { _onStore = std::move(f); }
    // The last value the program sent on a control change number.
    int lastControlValue(int cc) const;

    // ---- what the amplifier does by itself ------------------------------------------------
    void turnKnob(int cc, int value);
    void changeChannel(int channel);
    void sendRaw(const QByteArray& packet);

    // ---- misbehaviour ---------------------------------------------------------------------
    void misbehave(Misbehaviour m) { _faults.push_back(std::move(m)); }
    void clearMisbehaviour() { _faults.clear(); }
    // Requests no handler answered, in arrival order.
    const std::vector<QByteArray>& unanswered() const { return _unanswered; }
    // Every packet received, in arrival order.
    const std::vector<QByteArray>& received() const { return _received; }
    void setExtraHandler(std::function<bool(SimulatedAmp&, const QByteArray&)> f) {
        _extra = std::move(f);
    }

    // ---- framing helpers (also for tests building their own replies) ------------------------
    static QByteArray packet(std::initializer_list<int> bytes);
    static QByteArray withHeader(const std::vector<int>& message);
    QByteArray legacyReply(int command, const std::vector<int>& data) const;
    static QByteArray proReply(int command, int subCommand, const std::vector<int>& data);
    // Recognisers of a request written by the program.
    static bool isLegacyCommand(const QByteArray& p, int command);
    static bool isLegacyFirmwareRequest(const QByteArray& p);
    static bool isProCommand(const QByteArray& p, int command, int subCommand = -1);
    static bool isProFirmwareRequest(const QByteArray& p);
    static bool isControlChange(const QByteArray& p, int cc = -1);
    static bool isProgramChange(const QByteArray& p);

    // Replies of the catalog, sent as the amplifier would.
    void sendPreset(int channel);
    void reply(const QByteArray& request, const QByteArray& packet);

private:
    bool handleCommon(const QByteArray& p);
    // The Vorove Dadu/Air kind (SimulatedAmpPlugAir.cpp).
    bool handlePlugAir(const QByteArray& p);
    void plugAirControl(int cc, int value);
    bool handlePlugPro(const QByteArray& p);
    bool handleLite(const QByteArray& p);
    std::vector<QByteArray> presetReplies(int channel) const;
    void deliver(const QByteArray& packet, qint64 delayMs);
    void switchTo(int channel);
    void storeCurrent(int channel);

    std::unique_ptr<SimulatedAmpRadio> _ownRadio;  // around a scripted central
    SimulatedAmpRadio& _radio;
    Config _config;
    Settings _settings;
    std::vector<NuxData> _payloads;
    std::vector<NuxData> _factory;
    std::vector<NuxData> _stored;
    bool _dropsUnstoredEdits = false;
    int _currentChannel = 0;
    int _stores = 0;
    int _resets = 0;
    std::map<int, int> _controls;
    std::function<void(int)> _onStore;
    std::vector<Misbehaviour> _faults;
    std::vector<QByteArray> _unanswered;
    std::vector<QByteArray> _received;
    std::function<bool(SimulatedAmp&, const QByteArray&)> _extra;
    std::vector<TimerHandle> _timers;
};
