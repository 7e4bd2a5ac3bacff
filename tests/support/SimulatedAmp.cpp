/*
 * Parses the packets written to a simulated amplifier and schedules its answers as radio
 * notifications. onWrite logs each packet, offers it to the extra handler, then to the channel and
 * control changes shared by the kinds, then to the handler of the configured kind; what none of
 * them accepts ends up in _unanswered. Handlers answer through reply, which applies the queued
 * faults, while sendRaw and sendPreset go straight to deliver and so are never disturbed. Channel
 * data lives in three copies: _payloads is what plays, _factory is what a reset restores, and
 * _stored is what a channel falls back to when unstored edits are dropped.
 */
#include "support/SimulatedAmp.h"

#include <algorithm>

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/ScriptedBLEController.h"

namespace {
// Gives -1 past the end, which equals no byte value, so a comparison on a short packet simply
// fails. The quint8 cast keeps bytes such as 0xF0 from turning negative. The index itself must not
// be negative.
int at(const QByteArray& b, int i) {
    return i < b.size() ? quint8(b[i]) : -1;
}

// Holds only a reference, so the controller must outlive the amplifier that owns this adapter.
class ScriptedRadio final : public SimulatedAmpRadio {
public:
    explicit ScriptedRadio(ScriptedBLEController& ble) : _ble(ble) {}
    void advertise(const BLEScanResult& hit) override { _ble.advertise(hit); }
    void notify(const QString& deviceId, const QByteArray& packet) override {
        _ble.notify(deviceId, packet);
    }

private:
    ScriptedBLEController& _ble;
};
}  // namespace

SimulatedAmp::Config SimulatedAmp::Config::forModel(NuxDevice& model,
                                                    const QString& advertisedName) {
    Config c;
    c.name = advertisedName.isEmpty() ? model.productBLENames().value(0) : advertisedName;
    c.deviceId = QStringLiteral("sim:") + model.productStringId();
    switch (model.communication().kind()) {
        case DeviceCommunication::Kind::PlugAir:
            c.kind = Kind::PlugAir;
            break;
        case DeviceCommunication::Kind::PlugPro:
            c.kind = Kind::PlugPro;
            break;
        case DeviceCommunication::Kind::LiteMk2:
            c.kind = Kind::LiteMk2;
            break;
        case DeviceCommunication::Kind::Lite:
            c.kind = Kind::Lite;
            break;
    }
    c.productVID = model.productVID();
    c.channelCount = model.channelCount();
    c.channelChangeCC = model.channelChangeCC();
    // The first custom preset sets the length for every channel; setPayload and editPayload later
    // pad or cut to it.
    c.payloadLength = model.getCustomPreset(0)->qrDataLength();
    c.pieceSize = (c.kind == Kind::PlugAir || c.kind == Kind::Lite) ? 12 : 38;
    return c;
}

// _ownRadio is declared before _radio in the class, so it is already built when the reference
// binds to it. Swapping the two members would bind _radio through a null pointer.
SimulatedAmp::SimulatedAmp(ScriptedBLEController& ble, Config config)
    : _ownRadio(std::make_unique<ScriptedRadio>(ble)),
      _radio(*_ownRadio),
      _config(std::move(config)) {
    // Reads _config, not config, which has been moved from by now. _stored stays empty here until
    // setDropsUnstoredEdits or a reset fills it.
    _payloads.assign(size_t(_config.channelCount), NuxData(size_t(_config.payloadLength), 0));
    _factory = _payloads;
}

SimulatedAmp::SimulatedAmp(SimulatedAmpRadio& radio, Config config)
    : _radio(radio), _config(std::move(config)) {
    _payloads.assign(size_t(_config.channelCount), NuxData(size_t(_config.payloadLength), 0));
    _factory = _payloads;
}

SimulatedAmp::~SimulatedAmp() {
    // Pending deliveries hold a bare pointer to the radio, which may be the one owned here and
    // about to be destroyed.
    for (TimerHandle& t : _timers) t.cancel();
}

void SimulatedAmp::advertise() {
    BLEScanResult hit;
    hit.device = BLEDevice{_config.deviceId, _config.name};
    hit.localName = _config.name;
    hit.rssi = -50;
    _radio.advertise(hit);
}

// Writes the playing and the factory copy but not _stored. Call it before
// setDropsUnstoredEdits(true) if the payload is to count as stored. A channel out of range throws
// from at().
void SimulatedAmp::setPayload(int channel, const NuxData& payload) {
    NuxData p = payload;
    p.resize(size_t(_config.payloadLength), 0);
    _payloads.at(size_t(channel)) = p;
    _factory.at(size_t(channel)) = p;
}

void SimulatedAmp::editPayload(int channel, const NuxData& payload) {
    NuxData p = payload;
    p.resize(size_t(_config.payloadLength), 0);
    _payloads.at(size_t(channel)) = p;
}

// Returns -1 when nothing was recorded. Only handleCommon records values, so packets consumed by
// the extra handler and the amplifier's own turnKnob do not show up.
int SimulatedAmp::lastControlValue(int cc) const {
    const auto it = _controls.find(cc);
    return it == _controls.end() ? -1 : it->second;
}

// ---- framing -------------------------------------------------------------------------------

QByteArray SimulatedAmp::packet(std::initializer_list<int> bytes) {
    QByteArray p;
    for (int b : bytes) p.append(char(b));
    return p;
}

// The two leading bytes shift everything by two: message byte 0 is packet byte 2, which is where
// the recognisers below start looking.
QByteArray SimulatedAmp::withHeader(const std::vector<int>& message) {
    QByteArray p;
    p.append(char(0x80));
    p.append(char(0x80));
    for (int b : message) p.append(char(b));
    return p;
}

// The product number goes out low byte first, so 0x30 becomes 0x30, 0x00. In the finished packet
// the command is byte 9 and the data starts at byte 10, the same places the legacy requests use.
QByteArray SimulatedAmp::legacyReply(int command, const std::vector<int>& data) const {
    std::vector<int> m{
        0xF0, 0x00,   0x11, 0x22, _config.productVID & 0xFF, (_config.productVID >> 8) & 0xFF,
        0x70, command};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0x80);
    m.push_back(0xF7);
    return withHeader(m);
}

// In the finished packet the command is byte 6, the subcommand byte 7 and the data starts at byte
// 8.
QByteArray SimulatedAmp::proReply(int command, int subCommand, const std::vector<int>& data) {
    std::vector<int> m{0xF0, 0x43, 0x58, 0x70, command, subCommand};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0x80);
    m.push_back(0xF7);
    return withHeader(m);
}

// The minimum of 12 is two header bytes, eight up to the command and two closing bytes. Callers
// rely on it to read byte 10 without a check.
bool SimulatedAmp::isLegacyCommand(const QByteArray& p, int command) {
    return p.size() >= 12 && at(p, 2) == 0xF0 && at(p, 3) == 0x00 && at(p, 4) == 0x11 &&
           at(p, 8) == 0x70 && at(p, 9) == command;
}

bool SimulatedAmp::isLegacyFirmwareRequest(const QByteArray& p) {
    return p.size() == 11 && at(p, 2) == 0xF0 && at(p, 3) == 0x00 && at(p, 4) == 0x11 &&
           at(p, 8) == 0x00;
}

// A negative subCommand accepts any. The minimum length of 10 guarantees that bytes 8 and 9 exist
// for the handlers.
bool SimulatedAmp::isProCommand(const QByteArray& p, int command, int subCommand) {
    return p.size() >= 10 && at(p, 2) == 0xF0 && at(p, 3) == 0x43 && at(p, 5) == 0x70 &&
           at(p, 6) == command && (subCommand < 0 || at(p, 7) == subCommand);
}

bool SimulatedAmp::isProFirmwareRequest(const QByteArray& p) {
    return p.size() == 8 && at(p, 2) == 0xF0 && at(p, 3) == 0x43 && at(p, 5) == 0x00;
}

bool SimulatedAmp::isControlChange(const QByteArray& p, int cc) {
    return p.size() == 5 && at(p, 2) == 0xB0 && (cc < 0 || at(p, 3) == cc);
}

bool SimulatedAmp::isProgramChange(const QByteArray& p) {
    return p.size() == 4 && at(p, 2) == 0xC0;
}

// ---- sending -------------------------------------------------------------------------------

void SimulatedAmp::deliver(const QByteArray& p, qint64 delayMs) {
    // The callback captures copies and the radio pointer rather than this, so it depends on the
    // radio alone when it fires.
    const QString id = _config.deviceId;
    SimulatedAmpRadio* radio = &_radio;
    _timers.push_back(
        Scheduler::instance().singleShot(delayMs, [radio, id, p] { radio->notify(id, p); }));
}

void SimulatedAmp::sendRaw(const QByteArray& p) {
    deliver(p, 0);
}

// Runs once per reply packet, not once per request. A preset request answered in three pieces uses
// up three counts, so a fault with times 1 hits only the first piece. The first matching fault
// decides alone; later ones wait their turn.
void SimulatedAmp::reply(const QByteArray& request, const QByteArray& p) {
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->matches && !it->matches(request)) continue;
        // Copied because the next line may erase the entry and invalidate the iterator.
        const Misbehaviour m = *it;
        // With times 1 the count drops to 0 and the fault is removed. Values of 0 or below are
        // never counted down, so such a fault stays until clearMisbehaviour.
        if (it->times > 0 && --it->times == 0) _faults.erase(it);
        switch (m.what) {
            case Misbehaviour::What::Late:
                // With the default 5 ms reply delay and a delayMs of 200, the packet arrives after
                // 205 ms.
                deliver(p, _config.replyDelayMs + m.delayMs);
                return;
            case Misbehaviour::What::Missing:
                return;
            case Misbehaviour::What::Duplicated:
                deliver(p, _config.replyDelayMs);
                deliver(p, _config.replyDelayMs);
                return;
            case Misbehaviour::What::Truncated:
                deliver(p.left(m.keepBytes), _config.replyDelayMs);
                return;
            case Misbehaviour::What::Foreign:
                deliver(m.foreign.isEmpty() ? proReply(99, 2, {1, 2, 3}) : m.foreign,
                        _config.replyDelayMs);
                return;
        }
    }
    deliver(p, _config.replyDelayMs);
}

void SimulatedAmp::turnKnob(int cc, int value) {
    // The amplifier's own state follows its knob.
    if (_config.kind == Kind::PlugAir) plugAirControl(cc, value);
    sendRaw(withHeader({0xB0, cc, value}));
}

void SimulatedAmp::setDropsUnstoredEdits(bool on) {
    _dropsUnstoredEdits = on;
    // The snapshot is needed before any switch, since switchTo reads _stored for the channel it
    // leaves.
    _stored = _payloads;
}

// Out-of-range channels are ignored, including the -1 that at() gives for a missing byte.
// Selecting the channel already playing keeps its edits.
void SimulatedAmp::switchTo(int channel) {
    if (channel < 0 || channel >= _config.channelCount) return;
    // Must run before _currentChannel changes, because it restores the channel being left. Going
    // from 2 to 3 puts the stored preset back on 2.
    if (_dropsUnstoredEdits && channel != _currentChannel)
        _payloads.at(size_t(_currentChannel)) = _stored.at(size_t(_currentChannel));
    _currentChannel = channel;
}

// Has nothing to do while edits are kept, as _payloads already holds them across switches.
void SimulatedAmp::storeCurrent(int channel) {
    if (_dropsUnstoredEdits && channel >= 0 && channel < _config.channelCount)
        _stored.at(size_t(channel)) = _payloads.at(size_t(channel));
}

void SimulatedAmp::changeChannel(int channel) {
    switchTo(channel);
    if (_config.channelChangeCC < 0)
        sendRaw(withHeader({0xC0, channel}));
    else
        sendRaw(withHeader({0xB0, _config.channelChangeCC, channel}));
}

std::vector<QByteArray> SimulatedAmp::presetReplies(int channel) const {
    const NuxData& data = _payloads.at(size_t(channel));
    const bool legacy = _config.kind == Kind::PlugAir || _config.kind == Kind::Lite;
    // The legacy amplifiers send three pieces of 12 bytes whatever their payload size.
    const int length = legacy ? 36 : int(data.size());
    // Rounds up so a partial last piece is still sent: 100 bytes in pieces of 38 give (100 + 37) /
    // 38 = 3 pieces of 38, 38 and 24 bytes.
    const int pieces = (length + _config.pieceSize - 1) / _config.pieceSize;
    std::vector<QByteArray> out;
    for (int piece = 0; piece < pieces; ++piece) {
        std::vector<int> bytes;
        for (int i = piece * _config.pieceSize;
             i < std::min(length, (piece + 1) * _config.pieceSize); ++i)
            bytes.push_back(i < int(data.size()) ? data[size_t(i)] : 0);
        // The piece count sits in the high four bits and the index in the low four, so three
        // pieces are numbered 0x30, 0x31 and 0x32. More than 15 pieces would not fit.
        const int n = (pieces << 4) | piece;
        // Legacy pieces do not use the legacyReply frame: the command byte follows 0xF0 directly,
        // with no product number.
        if (legacy) {
            std::vector<int> m{0xF0, 7, channel, n};
            m.insert(m.end(), bytes.begin(), bytes.end());
            m.push_back(0x80);
            m.push_back(0xF7);
            out.push_back(withHeader(m));
        } else {
            std::vector<int> d{channel, n};
            d.insert(d.end(), bytes.begin(), bytes.end());
            out.push_back(proReply(11, 2, d));
        }
    }
    return out;
}

void SimulatedAmp::sendPreset(int channel) {
    // All pieces get the same delay, so their order of arrival rests on the scheduler.
    for (const QByteArray& p : presetReplies(channel)) deliver(p, _config.replyDelayMs);
}

// ---- receiving -----------------------------------------------------------------------------

void SimulatedAmp::onWrite(const QByteArray& p) {
    _received.push_back(p);
    // Returning true here ends the handling, so the packet neither changes the built-in state nor
    // counts as unanswered.
    if (_extra && _extra(*this, p)) return;
    if (handleCommon(p)) return;
    bool handled = false;
    switch (_config.kind) {
        case Kind::PlugAir:
            handled = handlePlugAir(p);
            break;
        case Kind::PlugPro:
        case Kind::LiteMk2:
            handled = handlePlugPro(p);
            break;
        case Kind::Lite:
            handled = handleLite(p);
            break;
    }
    // Unanswered means no handler accepted the packet. A request that was consumed in silence,
    // such as one for a channel that does not exist, is not listed.
    if (!handled) _unanswered.push_back(p);
}

bool SimulatedAmp::handleCommon(const QByteArray& p) {
    if (isProgramChange(p)) {
        switchTo(at(p, 3));
        return true;
    }
    if (!isControlChange(p)) return false;
    const int cc = at(p, 3), v = at(p, 4);
    // Recorded before the value is interpreted, so channel changes, stores and resets can be read
    // back as well as knobs.
    _controls[cc] = v;
    // Tested before the knobs, or a channel change would also be taken as an edit of the current
    // channel.
    if (_config.channelChangeCC >= 0 && cc == _config.channelChangeCC) {
        switchTo(v);
        return true;
    }
    // Store and reset for the legacy kinds; the other two kinds receive them as command 117 in
    // handlePlugPro.
    if (cc == 127 && _config.kind != Kind::PlugPro && _config.kind != Kind::LiteMk2) {
        if (v == 126) {
            ++_stores;
            storeCurrent(_currentChannel);
            if (_onStore) _onStore(_currentChannel);
        } else if (v == 127) {
            ++_resets;
            // Resets every channel, not just the current one. _stored follows, otherwise the next
            // switch could bring back a preset from before the reset. The current channel and the
            // settings stay as they are.
            _payloads = _factory;
            _stored = _factory;
        }
        return true;
    }
    // Every other control change sets a knob of the current channel.
    if (_config.kind == Kind::PlugAir) plugAirControl(cc, v);
    return true;
}

bool SimulatedAmp::handleLite(const QByteArray& p) {
    if (isLegacyCommand(p, 6)) {
        const int channel = at(p, 10);
        if (channel < _config.channelCount)
            for (const QByteArray& r : presetReplies(channel)) reply(p, r);
        return true;
    }
    return false;
}

bool SimulatedAmp::handlePlugPro(const QByteArray& p) {
    const bool mk2 = _config.kind == Kind::LiteMk2;
    if (isProFirmwareRequest(p)) {
        // Returning false sends the request to _unanswered, where a test can find it.
        if (mk2) return false;  // the MkII models have no firmware request
        std::vector<int> m{0xF0, 0x43, 0x58, 0x10};
        for (QChar c : _config.firmwareDate) m.push_back(c.unicode() & 0x7F);
        m.push_back(0x80);
        m.push_back(0xF7);
        reply(p, withHeader(m));
        return true;
    }
    if (isProCommand(p, 11, 2)) {
        const int channel = at(p, 8);
        if (channel < _config.channelCount)
            for (const QByteArray& r : presetReplies(channel)) reply(p, r);
        return true;
    }
    if (isProCommand(p, 12, 2)) {
        reply(p, proReply(12, 2, {_currentChannel, 50}));
        return true;
    }
    if (isProCommand(p, 9, 2)) {
        // An empty user cabinet slot: [sub, k, six zeros, no name, active flag 0].
        reply(p, proReply(9, 2, {at(p, 8), 0, 0, 0, 0, 0, 0, 0, 0}));
        return true;
    }
    if (isProCommand(p, 20, 2)) {
        // Positions in this reply are fixed; those not assigned below stay zero.
        std::vector<int> r(21, 0);
        r[0] = _settings.micMute ? 1 : 0;
        r[15] = _settings.usbRecording;
        r[16] = _settings.usbPlayback;
        r[17] = _settings.usbMode;
        r[18] = _settings.usbDryWet;
        r[19] = _settings.activeChannelMask;
        r[20] = _settings.micVolume;
        reply(p, proReply(20, 2, r));
        return true;
    }
    if (isProCommand(p, 25, 2)) {
        // The tempo is split into two 7-bit halves, high one first: 120 goes out as 0, 120 and 200
        // as 1, 72.
        reply(p, proReply(25, 2,
                          {_settings.drumsOn ? 1 : 0, _settings.drumStyle, _settings.drumLevel,
                           _settings.drumBass, _settings.drumMiddle, _settings.drumTreble,
                           _settings.drumTempo >> 7, _settings.drumTempo & 0x7F}));
        return true;
    }
    if (isProCommand(p, 25, 1)) {
        _settings.drumsOn = at(p, 8) != 0;
        _settings.drumStyle = at(p, 9);
        // Joins the halves again: 1 and 72 give 1 * 128 + 72 = 200.
        _settings.drumTempo = at(p, 14) * 128 + at(p, 15);
        return true;
    }
    if (isProCommand(p, 21, 2)) {
        reply(p, proReply(21, 2,
                          {0, _settings.btEqGroup, _settings.micNoiseGate, _settings.micSens,
                           _settings.micDecay, _settings.speakerEqGroup}));
        return true;
    }
    if (isProCommand(p, 117, 1)) {
        if (at(p, 8) == 48) {
            ++_stores;
            // The channel comes from the packet, unlike the legacy store, which applies to the
            // current channel.
            storeCurrent(at(p, 9));
            if (_onStore) _onStore(at(p, 9));
        } else if (at(p, 8) == 50) {
            ++_resets;
            _payloads = _factory;
            _stored = _factory;
        }
        return true;
    }
    if (isProCommand(p, 13, 1)) return true;  // chain order: kept by the family's simulation
    return false;
}
