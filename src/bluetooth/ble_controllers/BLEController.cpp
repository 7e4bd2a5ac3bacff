#include "bluetooth/ble_controllers/BLEController.h"

#include <algorithm>

#include "utilities/DebugPrint.h"

namespace {

constexpr quint8 kControlChangeChannel1 = 0xB0;

QString bytesText(const BlePacket& packet) {
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < packet.size(); ++i) {
        if (i > 0) text += QStringLiteral(", ");
        text += QString::number(static_cast<quint8>(packet[i]));
    }
    return text + QLatin1Char(']');
}

QString seconds(qint64 ms) {
    return QString::number(static_cast<double>(ms) / 1000.0);
}

}  // namespace

const QStringList& BLEController::footControllerNames() {
    static const QStringList names{QStringLiteral("FootCtrl"), QStringLiteral("FootCtrlPlus")};
    return names;
}

const QStringList& BLEController::defaultAmpNameFragments() {
    static const QStringList fragments{
        QStringLiteral("NUX VOROVE DADU"), QStringLiteral("NUX RODUZE VUZ"),
        QStringLiteral("NUX NGA-10W"),     QStringLiteral("DURURO ZAZA DEZ"),
        QStringLiteral("VOVIVA DOVIR"),    QStringLiteral("NUX NGA-30W"),
        QStringLiteral("NUX MIGHTY8BT"),   QStringLiteral("NUX MIGHTY20BT"),
        QStringLiteral("NUX MIGHTY40BT"),  QStringLiteral("NUX MIGHTY LITE"),
        QStringLiteral("AirBorne GO"),     QStringLiteral("GUO AN"),
        QStringLiteral("NUX NGA-3BT"),     QStringLiteral("VOVERI DEDU ZU MKII"),
        QStringLiteral("NUX NGA-8BT"),     QStringLiteral("RADOZI 8VE ZEVU"),
    };
    return fragments;
}

BLEController::BLEController(QObject* parent) : QObject(parent) {
    setOneShotControlChanges({81, 127});
}

BLEController::~BLEController() {
    _stallTimer.cancel();
    _scanTimer.cancel();
    _reconnectTimer.cancel();
    for (auto& [id, attempt] : _attempts) attempt.timeout.cancel();
}

void BLEController::bleLog(const QString& text) {
    debugPrint(QStringLiteral("[TonewellBLE] ") + text);
}

// ---------------------------------------------------------------- status and adapter

void BLEController::setMidiSetupStatus(MidiSetupStatus status) {
    _currentStatus = status;
    Q_EMIT statusChanged(status);
}

void BLEController::setScanningStatus(bool scanning) {
    _isScanning = scanning;
    Q_EMIT scanningChanged(scanning);
}

void BLEController::init(ScanResultsCallback onScanResults) {
    _onScanResults = std::move(onScanResults);
    if (_initialized) return;
    _initialized = true;
    bleLog(controllerName() + QStringLiteral(".init()"));
    centralInit();
}

bool BLEController::isAvailable() const {
    return centralIsAvailable();
}

std::function<void()> BLEController::scheduleOnce(qint64 ms, std::function<void()> fn) {
    TimerHandle timer = Scheduler::instance().singleShot(ms, std::move(fn));
    return [timer]() mutable { timer.cancel(); };
}

void BLEController::reportAdapterState(BleAdapterState state) {
    const QString text = toString(state);
    debugPrint(text);
    bleLog(QStringLiteral("adapter state=") + text);
    switch (state) {
        case BleAdapterState::unknown:
            _bleState = BleState::unknown;
            _permissionDenied = false;
            setMidiSetupStatus(MidiSetupStatus::unknown);
            break;
        case BleAdapterState::unavailable:
            _bleState = BleState::off;
            _permissionDenied = false;
            setMidiSetupStatus(MidiSetupStatus::bluetoothOff);
            break;
        case BleAdapterState::unauthorized:
            _bleState = BleState::off;
            _permissionDenied = true;
            setMidiSetupStatus(MidiSetupStatus::bluetoothOff);
            break;
        case BleAdapterState::turningOn:
        case BleAdapterState::on:
            _bleState = BleState::on;
            _permissionDenied = false;
            setMidiSetupStatus(MidiSetupStatus::deviceSearching);
            startScanning();
            break;
        case BleAdapterState::turningOff:
            centralStopScan();
            break;
        case BleAdapterState::off: {
            _bleState = BleState::off;
            _permissionDenied = false;
            // The radio is gone: so are the links and every attempt. The amplifier's link
            // watch stays, so the link event that follows still reports deviceDisconnected.
            forgetAmplifier();
            std::vector<quint64> ids;
            for (const auto& [id, attempt] : _attempts) ids.push_back(id);
            for (quint64 id : ids)
                finishAttempt(id, Result<std::shared_ptr<BLEConnection>>::success(nullptr), false);
            if (_scanActive) {
                _scanActive = false;
                _scanTimer.cancel();
            }
            setMidiSetupStatus(MidiSetupStatus::bluetoothOff);
            break;
        }
    }
}

// ---------------------------------------------------------------- scanning

void BLEController::startScanning() {
    // Someone else's scan: a search scan running now becomes theirs, and the search
    // connects nothing while it runs.
    _searchScan = false;
    beginScan();
}

void BLEController::beginScan() {
    if (_bleState != BleState::on) return;
    bleLog(QStringLiteral("startScan timeout=") + seconds(_scanDurationMs) + QStringLiteral("s"));
    setMidiSetupStatus(MidiSetupStatus::deviceSearching);
    if (_scanActive) return;  // the running scan goes on
    // Centrals may report hits while they start; those belong to this scan.
    _scanHits.clear();
    _scanActive = true;
    _scanStarting = true;
    const bool started = centralStartScan();
    _scanStarting = false;
    if (!started) {
        _scanActive = false;
        _scanHits.clear();
        return;
    }
    if (!_scanActive) return;  // ended while starting
    QPointer<BLEController> self(this);
    _scanTimer = Scheduler::instance().singleShot(_scanDurationMs, [self]() {
        if (!self || !self->_scanActive) return;
        self->centralStopScan();
        self->onScanEnded();
    });
    // A new scan starts with its own hit list (empty unless hits came while starting).
    deliverScanHits();
}

void BLEController::stopScanning() {
    if (_bleState != BleState::on) return;
    centralStopScan();
    // The stop is complete for the callers once this returns, so the end of the scan is
    // reported before anything they do next.
    onScanEnded();
}

void BLEController::reportScanning(bool scanning) {
    setScanningStatus(scanning);
    if (!scanning) onScanEnded();
}

void BLEController::onScanEnded() {
    if (!_scanActive) return;
    _scanActive = false;
    _scanTimer.cancel();
    const bool searched = std::exchange(_searchScan, false);
    if (!_device) setMidiSetupStatus(MidiSetupStatus::deviceIdle);
    // A search scan that did not find the amplifier: the next one after a pause. One that
    // found it has an attempt running, whose end decides.
    if (searched && _lostAmp && !_device && !connectInProgress()) scheduleReconnectRound();
}

void BLEController::reportScanHit(const BLEScanResult& reported) {
    if (!_scanActive) return;
    BLEScanResult hit = reported;
    hit.device.id = hit.device.id.toLower();
    for (BLEScanResult& known : _scanHits) {
        if (known.id() != hit.id()) continue;
        const bool same = known.device.name == hit.device.name &&
                          known.localName == hit.localName &&
                          known.serviceUuids == hit.serviceUuids;
        known = hit;
        // A device is reported once per scan; only news about what it is counts.
        if (!same && !_scanStarting) deliverScanHits();
        return;
    }
    _scanHits.append(hit);
    if (!_scanStarting) deliverScanHits();
}

void BLEController::setDeviceListProvider(NameFragmentProvider provider) {
    _deviceListProvider = std::move(provider);
}

QStringList BLEController::ampNameFragments() const {
    return _deviceListProvider ? _deviceListProvider() : defaultAmpNameFragments();
}

bool BLEController::isAmplifierName(const QString& name, const QStringList& fragments) const {
    for (const QString& fragment : fragments)
        if (!fragment.isEmpty() && name.contains(fragment, Qt::CaseSensitive)) return true;
    return false;
}

void BLEController::sortScanHits(const QList<BLEScanResult>& hits, QList<BLEScanResult>& amplifiers,
                                 QList<BLEScanResult>& footControllers) const {
    const QStringList fragments = ampNameFragments();
    const QStringList& footNames = footControllerNames();
    for (const BLEScanResult& hit : hits) {
        if (isAmplifierName(hit.device.name, fragments)) {
            amplifiers.append(hit);
            continue;
        }
        const bool advertisesMidi = std::any_of(
            hit.serviceUuids.begin(), hit.serviceUuids.end(),
            [](const QString& uuid) { return uuid.toLower() == ble_midi::kServiceUuid; });
        if (advertisesMidi || footNames.contains(hit.localName, Qt::CaseSensitive) ||
            footNames.contains(hit.device.name, Qt::CaseSensitive)) {
            footControllers.append(hit);
        }
    }
}

void BLEController::deliverScanHits() {
    QList<BLEScanResult> amplifiers, footControllers;
    sortScanHits(_scanHits, amplifiers, footControllers);
    // Copy: the callback and the status listeners may start or stop scans.
    const QList<BLEScanResult> hits = _scanHits;
    if (_onScanResults) _onScanResults(amplifiers, footControllers);
    setMidiSetupStatus(MidiSetupStatus::deviceFound);
    for (const BLEScanResult& hit : hits) {
        debugPrint(hit.device.name + QStringLiteral(" found! rssi: ") + QString::number(hit.rssi));
        bleLog(QStringLiteral("scan hit name=\"") + hit.device.name + QStringLiteral("\" id=") +
               hit.id() + QStringLiteral(" rssi=") + QString::number(hit.rssi) +
               QStringLiteral(" services=[") + hit.serviceUuids.join(QStringLiteral(", ")) +
               QLatin1Char(']'));
    }
    connectLostAmplifierIfSeen();
}

// ---------------------------------------------------------------- a lost amplifier

void BLEController::startReconnecting(const BLEDevice& amplifier) {
    _lostAmp = amplifier;
    _reconnectPaused = false;
    const std::optional<SearchClock> goOn = std::exchange(_searchToGoOn, std::nullopt);
    if (goOn && goOn->id == amplifier.id) {
        // The search brought it back, but the link never became usable: the same search
        // goes on, so an amplifier that never answers is not tried for ever.
        _lostAtMs = goOn->lostAtMs;
        _reconnectRound = goOn->round;
    } else {
        _lostAtMs = Scheduler::instance().nowMs();
        _reconnectRound = 0;
    }
    bleLog(QStringLiteral("reconnect: looking for ") + amplifier.name + QStringLiteral(" id=") +
           amplifier.id);
    scheduleReconnectRound();
}

void BLEController::stopReconnecting() {
    _lostAmp.reset();
    _reconnectPaused = false;
    _reconnectTimer.cancel();
    _searchScan = false;
}

void BLEController::pauseReconnecting() {
    if (!_lostAmp || _reconnectPaused) return;
    _reconnectPaused = true;
    _reconnectTimer.cancel();
    bleLog(QStringLiteral("reconnect: stopped by the user; ") + _lostAmp->name +
           QStringLiteral(" is looked for again after a scan by hand"));
}

void BLEController::resumeReconnecting() {
    if (!_lostAmp || !_reconnectPaused) return;
    _reconnectPaused = false;
    _reconnectRound = 0;
    bleLog(QStringLiteral("reconnect: looking for ") + _lostAmp->name + QStringLiteral(" again"));
    scheduleReconnectRound();
}

void BLEController::scheduleReconnectRound() {
    if (!_lostAmp || _reconnectPaused) return;
    if (Scheduler::instance().nowMs() - _lostAtMs >= kReconnectGiveUpMs) {
        const BLEDevice amplifier = *_lostAmp;
        stopReconnecting();
        bleLog(QStringLiteral("reconnect: ") + amplifier.name + QStringLiteral(" not seen in ") +
               seconds(kReconnectGiveUpMs) + QStringLiteral("s; no longer looked for"));
        Q_EMIT reconnectGaveUp(amplifier);
        return;
    }
    const qint64 pause =
        kReconnectDelaysMs[std::min(_reconnectRound, kReconnectDelaysMs.size() - 1)];
    ++_reconnectRound;
    QPointer<BLEController> self(this);
    _reconnectTimer.cancel();
    _reconnectTimer = Scheduler::instance().singleShot(pause, [self]() {
        if (self) self->reconnectRound();
    });
}

void BLEController::reconnectRound() {
    if (!_lostAmp || _reconnectPaused) return;
    // Bluetooth off, an attempt running or a scan someone else started: not now. The
    // user's own scan lists the amplifier for them to choose.
    if (_bleState != BleState::on || connectInProgress() || _scanActive || _device) {
        scheduleReconnectRound();
        return;
    }
    _searchScan = true;
    beginScan();
    if (!_scanActive && !connectInProgress() && !_device) {
        _searchScan = false;
        scheduleReconnectRound();
    }
}

void BLEController::connectLostAmplifierIfSeen() {
    if (!_searchScan || !reconnecting() || _device || connectInProgress()) return;
    if (_mayReconnect && !_mayReconnect()) return;
    for (const BLEScanResult& hit : _scanHits) {
        if (hit.id() != _lostAmp->id) continue;
        QPointer<BLEController> self(this);
        connectToDevice(hit.device, [self](const Result<std::shared_ptr<BLEConnection>>&) {
            // Seen but not connected (out of range again, refused): the next scan.
            if (self && self->_lostAmp && !self->_device && !self->connectInProgress())
                self->scheduleReconnectRound();
        });
        return;
    }
}

// ---------------------------------------------------------------- connecting

void BLEController::connectToDevice(const BLEDevice& requested, ConnectCallback done) {
    using ConnResult = Result<std::shared_ptr<BLEConnection>>;
    if (_bleState != BleState::on) {
        if (done) done(ConnResult::success(nullptr));
        return;
    }
    BLEDevice device = requested;
    device.id = device.id.toLower();
    const bool amplifier = isAmplifierName(device.name, ampNameFragments());
    if (amplifier && (connectInProgress() || _device)) {
        debugPrint(QStringLiteral("Denying secondary connection!"));
        if (done) done(ConnResult::success(nullptr));
        return;
    }
    const quint64 attemptId = _nextAttemptId++;
    Attempt& attempt = _attempts[attemptId];
    attempt.device = device;
    attempt.amplifier = amplifier;
    attempt.done = std::move(done);

    stopScanning();
    setMidiSetupStatus(MidiSetupStatus::deviceConnecting);
    bleLog(QStringLiteral("connectToDevice name=") + device.name + QStringLiteral(" id=") +
           device.id + QStringLiteral(" amp=") +
           (amplifier ? QStringLiteral("true") : QStringLiteral("false")));
    // Listeners of the status may have ended the attempt (adapter off, disconnect).
    if (!_attempts.count(attemptId)) return;

    QPointer<BLEController> self(this);
    _attempts[attemptId].timeout =
        Scheduler::instance().singleShot(_connectTimeoutMs, [self, attemptId]() {
            if (self) self->onConnectTimeout(attemptId);
        });
    centralConnect(device, [self, attemptId, id = device.id](const Status& status) {
        if (self) self->onConnectDone(attemptId, id, status);
    });
}

void BLEController::onConnectTimeout(quint64 attemptId) {
    auto it = _attempts.find(attemptId);
    if (it == _attempts.end() || it->second.linked) return;
    bleLog(QStringLiteral("connect timeout after ") + seconds(_connectTimeoutMs) +
           QStringLiteral("s id=") + it->second.device.id);
    finishAttempt(attemptId, Result<std::shared_ptr<BLEConnection>>::success(nullptr), true);
}

void BLEController::onConnectDone(quint64 attemptId, const QString& deviceId,
                                  const Status& status) {
    using ConnResult = Result<std::shared_ptr<BLEConnection>>;
    auto it = _attempts.find(attemptId);
    if (it == _attempts.end()) {
        // The attempt ended meanwhile (time-out, adapter off): a late link is not used.
        const bool inUse = (_device && _device->id == deviceId) ||
                           std::any_of(_attempts.begin(), _attempts.end(), [&](const auto& a) {
                               return a.second.device.id == deviceId;
                           });
        if (status.ok() && !inUse) centralDisconnect(deviceId, {});
        return;
    }
    Attempt& attempt = it->second;
    if (!status.ok()) {
        debugPrint(QStringLiteral("Connect error ") + status.error);
        // "already_connected" is someone else's live link: it must stay up.
        const bool alreadyConnected = status.error == QStringLiteral("already_connected");
        finishAttempt(
            attemptId,
            alreadyConnected ? ConnResult::success(nullptr) : ConnResult::failure(status.error),
            true, !alreadyConnected);
        return;
    }
    attempt.linked = true;
    attempt.timeout.cancel();
    if (attempt.amplifier) {
        if (_device) {
            // Another amplifier got linked meanwhile: this second link is not used.
            debugPrint(QStringLiteral("Denying secondary connection!"));
            finishAttempt(attemptId, ConnResult::success(nullptr), true);
            return;
        }
        _device = attempt.device;
        _hasMidiCharacteristic = false;
    }
    QPointer<BLEController> self(this);
    centralDiscoverServices(attempt.device.id,
                            [self, attemptId](const Result<QList<BLEServiceInfo>>& result) {
                                if (self) self->onServicesDiscovered(attemptId, result);
                            });
}

void BLEController::onServicesDiscovered(quint64 attemptId,
                                         const Result<QList<BLEServiceInfo>>& result) {
    using ConnResult = Result<std::shared_ptr<BLEConnection>>;
    auto it = _attempts.find(attemptId);
    if (it == _attempts.end()) return;
    if (!result.ok() || !result.value) {
        bleLog(QStringLiteral("discoverServices failed: ") + result.error);
        finishAttempt(attemptId, ConnResult::failure(result.error), true);
        return;
    }
    const QList<BLEServiceInfo>& services = *result.value;
    QStringList uuids;
    for (const BLEServiceInfo& s : services) uuids.append(s.uuid);
    bleLog(QStringLiteral("discoverServices count=") + QString::number(services.size()) +
           QStringLiteral(" uuids=[") + uuids.join(QStringLiteral(", ")) + QLatin1Char(']'));

    const BLEServiceInfo* midiService = nullptr;
    for (const BLEServiceInfo& s : services)
        if (s.uuid.toLower() == ble_midi::kServiceUuid) midiService = &s;
    bleLog(QStringLiteral("midiService ") + ble_midi::kServiceUuid + QStringLiteral(" found=") +
           (midiService ? QStringLiteral("true") : QStringLiteral("false")));
    if (!midiService) {
        bleLog(QStringLiteral("MIDI service missing; cannot complete BLE-MIDI setup"));
        finishAttempt(attemptId, ConnResult::success(nullptr), true);
        return;
    }

    const bool amplifier = it->second.amplifier;
    const BLEDevice device = it->second.device;
    bool setUp = false;
    for (const QString& uuid : midiService->characteristicUuids) {
        bleLog(QStringLiteral("midiService characteristic=") + uuid);
        if (uuid.toLower() != ble_midi::kCharacteristicUuid) continue;
        bleLog(QStringLiteral("midiCharacteristic ") + ble_midi::kCharacteristicUuid +
               QStringLiteral(" found"));
        if (setUp) continue;  // one setup per link, however many characteristics match
        setUp = true;
        if (!amplifier) {
            auto connection = std::make_shared<BLEConnection>(device);
            _footLinks[device.id] = connection;
            centralEnableNotifications(device.id, ble_midi::kCharacteristicUuid);
            finishAttempt(attemptId, ConnResult::success(connection), false);
            return;
        }
        connectAmpDevice(attemptId, ble_midi::kCharacteristicUuid);
    }
    if (!setUp) {
        bleLog(QStringLiteral("MIDI characteristic missing; cannot complete BLE-MIDI setup"));
        finishAttempt(attemptId, ConnResult::success(nullptr), true);
    }
}

void BLEController::connectAmpDevice(quint64 attemptId, const QString& characteristicUuid) {
    auto it = _attempts.find(attemptId);
    if (it == _attempts.end()) return;
    const QString id = it->second.device.id;
    _linkFromSearch.reset();
    if (_lostAmp && _lostAmp->id == id)
        _linkFromSearch = SearchClock{id, _lostAtMs, _reconnectRound};
    // An amplifier ready again, the lost one or another chosen meanwhile, ends the search.
    stopReconnecting();
    _lettingGoId.clear();
    _hasMidiCharacteristic = true;
    bleLog(QStringLiteral("setNotifyValue(true) on MIDI characteristic"));
    centralEnableNotifications(id, characteristicUuid);
    ++_linkGeneration;
    _watchedAmpId = id;
    _watchedAmpName = it->second.device.name;
    // The attempt ends here; its caller gets none, the status reports the link.
    Attempt attempt = std::move(it->second);
    _attempts.erase(it);
    attempt.timeout.cancel();
    setMidiSetupStatus(MidiSetupStatus::deviceConnected);
    if (attempt.done) attempt.done(Result<std::shared_ptr<BLEConnection>>::success(nullptr));
}

void BLEController::finishAttempt(quint64 attemptId,
                                  const Result<std::shared_ptr<BLEConnection>>& result, bool failed,
                                  bool closeLink) {
    auto it = _attempts.find(attemptId);
    if (it == _attempts.end()) return;
    Attempt attempt = std::move(it->second);
    _attempts.erase(it);
    attempt.timeout.cancel();
    if (failed) {
        // A link that is not used is closed, so the device can be connected again.
        if (closeLink) {
            if (attempt.amplifier && _device && _device->id == attempt.device.id) forgetAmplifier();
            centralDisconnect(attempt.device.id, {});
        }
        if (!_device && _bleState == BleState::on) setMidiSetupStatus(MidiSetupStatus::deviceIdle);
    }
    if (attempt.done) attempt.done(result);
}

void BLEController::forgetAmplifier() {
    // The link is gone: what the window tells now is the drop, not a wait.
    _stallTimer.cancel();
    setStalled(false);
    if (_device || _hasMidiCharacteristic) ++_linkGeneration;
    _device.reset();
    _hasMidiCharacteristic = false;
    dropWaitingPackets();
}

void BLEController::disconnectDevice(std::function<void()> done, bool lookForItAgain) {
    if (!lookForItAgain) stopReconnecting();
    if (!_device) {
        if (done) done();
        return;
    }
    const QString id = _device->id;
    _lettingGoId = lookForItAgain ? QString() : id;
    _searchToGoOn = lookForItAgain ? _linkFromSearch : std::nullopt;
    bleLog(QStringLiteral("disconnectDevice ") + id);
    // An amplifier still being set up stops being one.
    for (auto it = _attempts.begin(); it != _attempts.end();) {
        if (it->second.amplifier && it->second.device.id == id) {
            Attempt attempt = std::move(it->second);
            it = _attempts.erase(it);
            attempt.timeout.cancel();
            if (attempt.done)
                attempt.done(Result<std::shared_ptr<BLEConnection>>::success(nullptr));
        } else {
            ++it;
        }
    }
    QPointer<BLEController> self(this);
    centralDisconnect(id, [self, id, done = std::move(done)]() {
        if (self) {
            if (self->_watchedAmpId == id) {
                // The link is gone even if the central did not say so.
                self->reportLinkState(id, BleDeviceState::disconnected);
            } else if (self->_device && self->_device->id == id) {
                self->forgetAmplifier();
                if (self->_bleState == BleState::on)
                    self->setMidiSetupStatus(MidiSetupStatus::deviceIdle);
            }
        }
        if (done) done();
    });
}

void BLEController::reportLinkState(const QString& rawId, BleDeviceState state) {
    const QString id = rawId.toLower();
    if (state == BleDeviceState::disconnected) {
        if (!_watchedAmpId.isEmpty() && id == _watchedAmpId) {
            bleLog(QStringLiteral("link lost id=") + id);
            const BLEDevice lost{id, _watchedAmpName};
            const bool letGo = std::exchange(_lettingGoId, QString()) == id;
            _watchedAmpId.clear();
            if (_device && _device->id == id) forgetAmplifier();
            dropWaitingPackets();
            // Before the status, so its listeners can tell the user it is looked for.
            if (!letGo) startReconnecting(lost);
            setMidiSetupStatus(MidiSetupStatus::deviceDisconnected);
            return;
        }
        for (auto& [attemptId, attempt] : _attempts) {
            if (attempt.device.id == id && attempt.linked) {
                bleLog(QStringLiteral("link lost during setup id=") + id);
                finishAttempt(attemptId, Result<std::shared_ptr<BLEConnection>>::success(nullptr),
                              true);
                return;
            }
        }
    }
    auto foot = _footLinks.find(id);
    if (foot == _footLinks.end()) return;
    std::shared_ptr<BLEConnection> connection = foot->second.lock();
    if (state == BleDeviceState::disconnected) _footLinks.erase(foot);
    if (connection) connection->deliverState(state);
}

void BLEController::reportNotification(const QString& rawId, const QString& characteristicUuid,
                                       const BlePacket& packet) {
    const QString id = rawId.toLower();
    if (characteristicUuid.toLower() != ble_midi::kCharacteristicUuid) return;
    if (_device && _device->id == id && _hasMidiCharacteristic) {
        if (!packet.isEmpty())
            bleLog(QStringLiteral("rx ") + QString::number(packet.size()) +
                   QStringLiteral(" bytes ") + bytesText(packet));
        Q_EMIT ampNotification(packet);
        return;
    }
    auto foot = _footLinks.find(id);
    if (foot == _footLinks.end()) return;
    if (std::shared_ptr<BLEConnection> connection = foot->second.lock())
        connection->deliverData(packet);
    else
        _footLinks.erase(foot);
}

QMetaObject::Connection BLEController::registerDataListener(PacketCallback callback) {
    const quint64 generation = _linkGeneration;
    return connect(this, &BLEController::ampNotification, this,
                   [this, generation, callback = std::move(callback)](const BlePacket& packet) {
                       if (generation == _linkGeneration && callback) callback(packet);
                   });
}

// ---------------------------------------------------------------- writing

void BLEController::writeToCharacteristic(const BlePacket& packet, bool withoutResponse,
                                          StatusCallback done) {
    bleLog(QStringLiteral("write characteristic bytes=") + QString::number(packet.size()) +
           QStringLiteral(" withoutResponse=") +
           (withoutResponse ? QStringLiteral("true") : QStringLiteral("false")));
    if (!_device || !_hasMidiCharacteristic) {
        if (done) done(Status::failure(QStringLiteral("No BLE-MIDI characteristic to write to")));
        return;
    }
    centralWrite(_device->id, ble_midi::kCharacteristicUuid, packet, withoutResponse,
                 std::move(done));
}

int BLEController::coalescingNumber(const BlePacket& packet) const {
    if (packet.size() < 4 || static_cast<quint8>(packet[2]) != kControlChangeChannel1) return -1;
    const int number = static_cast<quint8>(packet[3]);
    if (isOneShotControlChange(number)) return -1;
    return number;
}

void BLEController::setOneShotControlChanges(const std::vector<int>& numbers) {
    std::bitset<128> next;
    for (int n : numbers)
        if (n >= 0 && n < 128) next.set(size_t(n));
    if (next == _oneShot) return;
    // Counts of waiting packets are kept per coalescing number; start them afresh under
    // the new rule so no count is left for a number that no longer coalesces.
    _oneShot = next;
    recountWaiting();
}

void BLEController::recountWaiting() {
    _waitingPerNumber.fill(0);
    for (size_t i = _headTaken ? 1 : 0; i < _queue.size(); ++i) {
        const int number = coalescingNumber(_queue[i].bytes);
        if (number >= 0) ++_waitingPerNumber[size_t(number)];
    }
}

bool BLEController::isOneShotControlChange(int number) const {
    return number >= 0 && number < 128 && _oneShot.test(size_t(number));
}

void BLEController::sendData(const BlePacket& packet) {
    const bool wasEmpty = _queue.empty();
    const int number = coalescingNumber(packet);
    if (number >= 0 && !wasEmpty && _waitingPerNumber[number] > 0) {
        auto first = _queue.begin() + (_headTaken ? 1 : 0);
        _queue.erase(std::remove_if(first, _queue.end(),
                                    [this, number](const QueuedPacket& p) {
                                        return coalescingNumber(p.bytes) == number;
                                    }),
                     _queue.end());
        _waitingPerNumber[number] = 0;
    }
    _queue.push_back(QueuedPacket{packet, 0});
    if (number >= 0) ++_waitingPerNumber[number];
    if (wasEmpty) runSender();
}

void BLEController::clearDataQueue() {
    dropWaitingPackets();
}

namespace {

// The control changes of a parameter-number write, in the order they go out: number LSB,
// number MSB, data MSB, data LSB. Its position in the group, or -1.
int parameterNumberStep(const BlePacket& packet) {
    if (packet.size() < 4 || static_cast<quint8>(packet[2]) != kControlChangeChannel1) return -1;
    static constexpr int numbers[] = {98, 99, 6, 38};
    const int number = static_cast<quint8>(packet[3]);
    for (int i = 0; i < 4; ++i)
        if (numbers[i] == number) return i;
    return -1;
}

}  // namespace

void BLEController::dropWaitingPackets() {
    if (_queue.empty()) return;
    size_t keep = _headTaken ? 1 : 0;
    // A parameter-number write already going out is finished: a data entry left without
    // its number, or a number without its data, would set the wrong thing.
    if (_headTaken) {
        int step = parameterNumberStep(_queue.front().bytes);
        while (step >= 0 && step < 3 && keep < _queue.size() &&
               parameterNumberStep(_queue[keep].bytes) == step + 1) {
            ++step;
            ++keep;
        }
    }
    _queue.erase(_queue.begin() + qsizetype(keep), _queue.end());
    recountWaiting();
}

void BLEController::dropAllPackets() {
    _queue.clear();
    _headTaken = false;
    _waitingPerNumber.fill(0);
}

void BLEController::runSender() {
    // Writes that complete at once come back here; the loop below goes on with them.
    if (_inSender) return;
    _inSender = true;
    while (!_writing && !_queue.empty()) {
        if (!_device || !_hasMidiCharacteristic) {
            dropAllPackets();
            break;
        }
        if (!_headTaken) {
            _headTaken = true;
            const int number = coalescingNumber(_queue.front().bytes);
            if (number >= 0 && _waitingPerNumber[number] > 0) --_waitingPerNumber[number];
        }
        _writing = true;
        const quint64 writeId = ++_writeId;
        QPointer<BLEController> self(this);
        // A copy: listeners reached during the write may queue packets, which moves the
        // waiting ones around.
        const BlePacket head = _queue.front().bytes;
        _stallTimer.cancel();
        _stallTimer = Scheduler::instance().singleShot(kWriteStallMs, [self, writeId] {
            if (self && self->_writing && self->_writeId == writeId) self->setStalled(true);
        });
        writeToCharacteristic(head, true, [self, writeId](const Status& status) {
            if (self) self->onWriteDone(writeId, status);
        });
    }
    _inSender = false;
}

void BLEController::setStalled(bool stalled) {
    if (_stalled == stalled) return;
    _stalled = stalled;
    bleLog(stalled ? QStringLiteral("write not taken after ") + seconds(kWriteStallMs) +
                         QStringLiteral("s: the Bluetooth service does not answer")
                   : QStringLiteral("the Bluetooth service answers again"));
    Q_EMIT linkStalled(stalled);
}

void BLEController::onWriteDone(quint64 writeId, const Status& status) {
    if (writeId != _writeId || !_writing) return;
    _writing = false;
    _stallTimer.cancel();
    // An answer, even a failure, is the service answering.
    setStalled(false);
    if (!_queue.empty()) {
        if (status.ok()) {
            _queue.pop_front();
            _headTaken = false;
        } else {
            debugPrint(status.error);
            QueuedPacket& head = _queue.front();
            if (++head.failedWrites >= kMaxWriteAttempts) {
                bleLog(QStringLiteral("write failed ") + QString::number(head.failedWrites) +
                       QStringLiteral(" times; packet dropped"));
                const BlePacket lost = head.bytes;
                _queue.pop_front();
                _headTaken = false;
                Q_EMIT packetLost(lost);
            }
        }
    }
    runSender();
}
