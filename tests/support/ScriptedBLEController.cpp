/*
 * Plays the radio side of a BLE controller from per-device scripts, answering the central calls by
 * reporting states, hits and results back through the base class. Connects, discoveries and writes
 * pass through one delay helper that either runs inside the call or waits on the scheduler. Since
 * callbacks can therefore re-enter this object, state is updated, and pending entries are taken
 * out of their containers, before a callback runs. Writes are tracked by their index in the record
 * list, which must stay valid until they finish.
 */
#include "support/ScriptedBLEController.h"

#include <QPointer>

ScriptedBLEController::ScriptedBLEController() = default;

ScriptedBLEController::~ScriptedBLEController() {
    for (TimerHandle& t : _timers) t.cancel();
}

// With a delay of 0 or less fn runs before this returns, so callers must have their state ready
// first. Otherwise the handle is kept for the destructor to cancel, and the guarded pointer skips
// fn once the controller is gone, since the callbacks use a raw this.
void ScriptedBLEController::later(qint64 ms, std::function<void()> fn) {
    if (ms <= 0) {
        fn();
        return;
    }
    QPointer<ScriptedBLEController> self(this);
    _timers.push_back(Scheduler::instance().singleShot(ms, [self, fn = std::move(fn)]() {
        if (self) fn();
    }));
}

QList<BLEServiceInfo> ScriptedBLEController::midiServices() {
    // The first service has no characteristics, so code looking for BLE-MIDI has to search past
    // it.
    return {BLEServiceInfo{QStringLiteral("00001800-0000-1000-8000-00805f9b34fb"), {}},
            BLEServiceInfo{ble_midi::kServiceUuid, {ble_midi::kCharacteristicUuid}}};
}

// ---------------------------------------------------------------- adapter

void ScriptedBLEController::setAdapterState(BleAdapterState state) {
    _adapterState = state;
    // Before init the state is only stored; centralInit() reports it.
    if (!_initialized) return;
    reportAdapterState(state);
    // A radio that is off scans no more.
    const bool radioGone = state == BleAdapterState::off || state == BleAdapterState::unavailable ||
                           state == BleAdapterState::unauthorized;
    // Read after the report, so a stop made in response to it is not reported twice. A scan ended
    // here does not count in _scanStops.
    if (radioGone && _scanning) {
        _scanning = false;
        reportScanning(false);
    }
}

void ScriptedBLEController::centralInit() {
    _initialized = true;
    if (_adapterState) reportAdapterState(*_adapterState);
}

// ---------------------------------------------------------------- scanning

void ScriptedBLEController::advertise(const BLEScanResult& hit) {
    _advertised.append(hit);
    if (_scanning) reportScanHit(hit);
}

bool ScriptedBLEController::centralStartScan() {
    // A refused start, or one during a running scan, leaves _scanStarts unchanged.
    if (_refuseScans || _scanning) return false;
    _scanning = true;
    ++_scanStarts;
    reportScanning(true);
    // Devices in range are seen as the scan starts, as some stacks report them.
    const QList<BLEScanResult> inRange = _advertised;
    // Iterates over a copy because a hit's handler may call advertise(), which reports that new
    // hit itself. The handler may also stop the scan, hence the check before each hit.
    for (const BLEScanResult& hit : inRange)
        if (_scanning) reportScanHit(hit);
    return true;
}

void ScriptedBLEController::centralStopScan() {
    if (!_scanning) return;
    _scanning = false;
    ++_scanStops;
    reportScanning(false);
}

// ---------------------------------------------------------------- links

bool ScriptedBLEController::isLinked(const QString& deviceId) const {
    auto it = _linked.find(deviceId.toLower());
    return it != _linked.end() && it->second;
}

void ScriptedBLEController::centralConnect(const BLEDevice& device, StatusCallback done) {
    const QString id = device.id;
    _connectRequests.append(id);
    // A copy, so changing the script during the delay does not affect this connect.
    const DeviceScript s = script(id);
    if (s.connect == ConnectOutcome::hang) {
        _hangingConnects[id] = std::move(done);
        return;
    }
    later(s.connectDelayMs, [this, id, s, done = std::move(done)]() {
        if (s.connect == ConnectOutcome::fail) {
            if (done) done(Status::failure(s.failText));
            return;
        }
        _linked[id] = true;
        reportLinkState(id, BleDeviceState::connected);
        if (done) done(Status::success());
    });
}

void ScriptedBLEController::completeHangingConnect(const QString& rawId, bool success) {
    const QString id = rawId.toLower();
    auto it = _hangingConnects.find(id);
    if (it == _hangingConnects.end()) return;
    StatusCallback done = std::move(it->second);
    // Erased before the callback runs, so a new hanging connect for the same device made from it
    // is kept.
    _hangingConnects.erase(it);
    if (success) {
        _linked[id] = true;
        reportLinkState(id, BleDeviceState::connected);
        if (done) done(Status::success());
    } else if (done) {
        done(Status::failure(QStringLiteral("connect failed")));
    }
}

void ScriptedBLEController::centralDisconnect(const QString& deviceId, std::function<void()> done) {
    _disconnectRequests.append(deviceId);
    // A connect still hanging is failed first, so its callback runs before the disconnect's own.
    if (auto it = _hangingConnects.find(deviceId); it != _hangingConnects.end()) {
        StatusCallback pending = std::move(it->second);
        _hangingConnects.erase(it);
        if (pending) pending(Status::failure(QStringLiteral("cancelled")));
    }
    if (isLinked(deviceId)) dropLink(deviceId);
    if (done) done();
}

void ScriptedBLEController::dropLink(const QString& rawId) {
    const QString id = rawId.toLower();
    if (!isLinked(id)) return;
    _linked[id] = false;
    reportLinkState(id, BleDeviceState::disconnected);
    // Writes in flight on a lost link fail, as on a real stack.
    std::vector<PendingWrite> held = std::move(_held);
    // The list is emptied before any callback runs, as a callback may start a write that is held
    // in turn. Writes to other devices go back in their old order.
    _held.clear();
    for (PendingWrite& p : held) {
        if (_writes[p.index].deviceId == id)
            finishWrite(p.index, false, QStringLiteral("link lost"), std::move(p.done));
        else
            _held.push_back(std::move(p));
    }
}

void ScriptedBLEController::centralDiscoverServices(const QString& deviceId,
                                                    ResultCallback<QList<BLEServiceInfo>> done) {
    const DeviceScript s = script(deviceId);
    later(s.discoveryDelayMs, [s, done = std::move(done)]() {
        if (!done) return;
        if (!s.discoveryError.isEmpty()) {
            done(Result<QList<BLEServiceInfo>>::failure(s.discoveryError));
            return;
        }
        // An unset list gives the default services, while a list set to empty succeeds with none.
        done(Result<QList<BLEServiceInfo>>::success(s.services ? *s.services : midiServices()));
    });
}

void ScriptedBLEController::centralEnableNotifications(const QString& deviceId, const QString&) {
    _notificationsEnabled.append(deviceId);
}

void ScriptedBLEController::notify(const QString& deviceId, const BlePacket& packet) {
    if (!isLinked(deviceId)) return;
    reportNotification(deviceId, ble_midi::kCharacteristicUuid, packet);
}

// ---------------------------------------------------------------- writes

void ScriptedBLEController::failNextWrites(int count, const QString& text) {
    _failWrites = count;
    _failText = text;
}

// The record exists and counts as in flight before the observer runs, so a clearRecords() from
// there keeps it. The link is checked afterwards: an observer that drops it makes this write fail.
void ScriptedBLEController::centralWrite(const QString& deviceId, const QString&,
                                         const BlePacket& packet, bool withoutResponse,
                                         StatusCallback done) {
    Write w;
    w.startedMs = Scheduler::instance().nowMs();
    w.deviceId = deviceId;
    w.bytes = packet;
    w.withoutResponse = withoutResponse;
    _writes.push_back(w);
    ++_writesInFlight;
    const size_t index = _writes.size() - 1;
    if (_writeObserver) _writeObserver(deviceId, w.bytes);
    if (!isLinked(deviceId)) {
        finishWrite(index, false, QStringLiteral("not connected"), std::move(done));
        return;
    }
    if (_holdWrites) {
        _held.push_back(PendingWrite{index, std::move(done)});
        return;
    }
    // Decided at the start of the write; unlinked and held writes use up none of the count. After
    // failNextWrites(2), the count goes 2, 1, 0 over two writes and a third succeeds if still
    // linked.
    const bool fail = _failWrites > 0;
    if (fail) --_failWrites;
    const QString text = _failText;
    later(_writeDurationMs, [this, index, fail, text, done = std::move(done)]() mutable {
        // A link lost meanwhile fails the write.
        const bool linked = isLinked(_writes[index].deviceId);
        finishWrite(index, !fail && linked, fail ? text : QStringLiteral("link lost"),
                    std::move(done));
    });
}

// Releases the oldest held write, and does nothing when none is held. Holding itself stays on.
void ScriptedBLEController::releaseHeldWrite(bool success) {
    if (_held.empty()) return;
    PendingWrite p = std::move(_held.front());
    _held.erase(_held.begin());
    finishWrite(p.index, success, QStringLiteral("write failed"), std::move(p.done));
}

void ScriptedBLEController::finishWrite(size_t index, bool ok, const QString& error,
                                        StatusCallback done) {
    _writes[index].doneMs = Scheduler::instance().nowMs();
    _writes[index].ok = ok;
    --_writesInFlight;
    // Comes last, with the record complete and the count lowered, because the callback may start
    // another write or clear the records.
    if (done) done(ok ? Status::success() : Status::failure(error));
}

std::vector<ScriptedBLEController::Write> ScriptedBLEController::writes() const {
    return {_writes.begin() + static_cast<std::ptrdiff_t>(_firstVisibleWrite), _writes.end()};
}

std::vector<BlePacket> ScriptedBLEController::writtenPackets() const {
    std::vector<BlePacket> out;
    for (const Write& w : writes())
        if (w.ok) out.push_back(w.bytes);
    return out;
}

void ScriptedBLEController::clearRecords() {
    // Writes in flight keep their records (they are found by their place); they only drop
    // out of view. Without any, the records go, so a long run (a fuzzer's) does not grow.
    if (_writesInFlight == 0) {
        _writes.clear();
        _firstVisibleWrite = 0;
    } else {
        // With three records and one still in flight, this becomes 3: the next write gets index 3
        // and is the first one writes() returns.
        _firstVisibleWrite = _writes.size();
    }
    _connectRequests.clear();
    _disconnectRequests.clear();
    _notificationsEnabled.clear();
}
