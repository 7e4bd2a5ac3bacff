#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <bitset>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "bluetooth/ble_controllers/BLECentral.h"
#include "bluetooth/ble_controllers/BLEConnection.h"
#include "bluetooth/ble_controllers/BLEDevice.h"
#include "bluetooth/ble_controllers/BLEScanResult.h"
#include "bluetooth/ble_controllers/BLEServiceInfo.h"
#include "bluetooth/ble_controllers/BLETypes.h"
#include "utilities/Async.h"
#include "utilities/Scheduler.h"

// The BLE-MIDI link over a BLE central: setup status, adapter state, scans sorted into
// amplifiers and foot controllers, one amplifier link (plus any number of foot-controller
// links), and the first-in-first-out write queue with its single sender.
//
// Everything that does not depend on the platform lives here, so it runs the same over
// every central. A concrete controller supplies the central: the pure virtual `central*`
// operations, and it reports what the central sees through the `report*` calls of the
// central host. Every timer goes through Scheduler::instance().
class BLEController : public QObject, protected BLECentralHost {
    Q_OBJECT
public:
    using ScanResultsCallback = std::function<void(const QList<BLEScanResult>& amplifiers,
                                                   const QList<BLEScanResult>& footControllers)>;
    using NameFragmentProvider = std::function<QStringList()>;
    using ConnectCallback = ResultCallback<std::shared_ptr<BLEConnection>>;
    using PacketCallback = std::function<void(const BlePacket&)>;

    static constexpr qint64 kScanDurationMs = 8000;
    static constexpr qint64 kConnectTimeoutMs = 5000;
    // A failing write is tried this many times in all before the packet is dropped, so a
    // link that refuses one packet cannot stall the queue for good.
    static constexpr int kMaxWriteAttempts = 4;
    // A write the central has not taken after this long means the link does not answer:
    // linkStalled(true) until it is taken or fails.
    static constexpr qint64 kWriteStallMs = 1500;
    // An amplifier whose link is lost (not let go by disconnectDevice) is looked for
    // again by itself: a scan after each of these pauses (the last one repeating), the
    // amplifier connected as soon as a scan sees it, for at most kReconnectGiveUpMs.
    // Between scans nothing runs but one timer.
    static constexpr std::array<qint64, 6> kReconnectDelaysMs{1000, 2000, 4000, 8000, 15000, 30000};
    static constexpr qint64 kReconnectGiveUpMs = 10 * 60 * 1000;

    // Names under which foot controllers advertise themselves.
    static const QStringList& footControllerNames();
    // The advertised-name fragments of the amplifier models, in model-list order; used
    // until the model table installs its own provider.
    static const QStringList& defaultAmpNameFragments();

    ~BLEController() override;

    virtual QString controllerName() const = 0;

    // Subscribes to the central (adapter state, scanning flag, scan hits) and keeps the
    // callback that receives every sorted delivery of scan hits.
    void init(ScanResultsCallback onScanResults);
    bool isAvailable() const;

    // Starts a scan of scanDurationMs() when the adapter is on. A start while a scan runs
    // changes nothing but the status.
    void startScanning();
    void stopScanning();

    // Connects an amplifier (the result is then none; the status reports the link) or a
    // foot controller (the result holds its BLEConnection). Ends with none when the
    // adapter is off, the attempt is refused, times out or finds no BLE-MIDI
    // characteristic; with a failure when the central reports one.
    void connectToDevice(const BLEDevice& device, ConnectCallback done);
    // Drops the amplifier link; does nothing without one. Either way the amplifier is let
    // go: a lost one is no longer looked for. With lookForItAgain the amplifier is not let
    // go: it is looked for as one whose link dropped; if the search itself had brought it
    // back, that search goes on where it was (its pauses and its bound).
    void disconnectDevice(std::function<void()> done = {}, bool lookForItAgain = false);

    // Asked each time the search sees the lost amplifier, before it connects it; none
    // always allows.
    void setReconnectPermission(std::function<bool()> mayReconnect) {
        _mayReconnect = std::move(mayReconnect);
    }

    // The user's Stop while a lost amplifier is looked for: the search scans no more, and
    // connects nothing, until resumeReconnecting(); the amplifier stays the one to find.
    void pauseReconnecting();
    // The user scans again: a search the user paused goes on, from its first pause.
    void resumeReconnecting();

    // True while a lost amplifier is being looked for (not paused); the amplifier is that one.
    bool reconnecting() const { return _lostAmp.has_value() && !_reconnectPaused; }
    std::optional<BLEDevice> lostAmplifier() const { return _lostAmp; }

    // Notifications of the connected amplifier's data characteristic. The subscription
    // belongs to the current link and goes silent when that link ends; the caller
    // disconnects it (QObject::disconnect).
    QMetaObject::Connection registerDataListener(PacketCallback callback);
    // One write to the amplifier's data characteristic.
    void writeToCharacteristic(const BlePacket& packet, bool withoutResponse, StatusCallback done);

    // Queues a packet for the amplifier. A value control change replaces the waiting
    // control changes of its number (never the packet being written, never the one-shot
    // commands); one sender writes the queue head without response.
    void sendData(const BlePacket& packet);
    // Control change numbers that are commands, not values: every one of them must reach
    // the amplifier, so they are never coalesced. Which numbers those are depends on the
    // protocol of the connected model (CC 81 is the looper on one family and a level on
    // another); the default is the Rodu Vod set, looper 81 and store/reset 127.
    void setOneShotControlChanges(const std::vector<int>& numbers);
    bool isOneShotControlChange(int number) const;
    // Drops every waiting packet; the packet being written completes.
    void clearDataQueue();

    void setMidiSetupStatus(MidiSetupStatus status);
    void setScanningStatus(bool scanning);

    // Amplifier name fragments; a null provider restores the default list.
    void setDeviceListProvider(NameFragmentProvider provider);
    QStringList ampNameFragments() const;
    bool isAmplifierName(const QString& name, const QStringList& fragments) const;
    // Sorts hits, in their order, into amplifiers and foot controllers; others are left out.
    void sortScanHits(const QList<BLEScanResult>& hits, QList<BLEScanResult>& amplifiers,
                      QList<BLEScanResult>& footControllers) const;

    MidiSetupStatus currentStatus() const { return _currentStatus; }
    BleState bleState() const { return _bleState; }
    bool bluetoothPermissionDenied() const { return _permissionDenied; }
    bool isScanning() const { return _isScanning; }
    std::optional<BLEDevice> connectedDevice() const { return _device; }
    bool hasMidiCharacteristic() const { return _hasMidiCharacteristic; }
    bool connectInProgress() const { return !_attempts.empty(); }
    // Packets in the queue, the one being written included.
    int queuedPacketCount() const { return static_cast<int>(_queue.size()); }
    bool isWriting() const { return _writing; }
    bool linkIsStalled() const { return _stalled; }

    void setScanDurationMs(qint64 ms) { _scanDurationMs = ms; }
    qint64 scanDurationMs() const { return _scanDurationMs; }
    void setConnectTimeoutMs(qint64 ms) { _connectTimeoutMs = ms; }

Q_SIGNALS:
    // Every status set, also when it equals the previous one.
    void statusChanged(MidiSetupStatus status);
    void scanningChanged(bool scanning);
    // Raw feed of registerDataListener.
    void ampNotification(const BlePacket& packet);
    // The lost amplifier was not seen again in kReconnectGiveUpMs; it is no longer looked for.
    void reconnectGaveUp(const BLEDevice& amplifier);
    // A write has waited kWriteStallMs for the central (true), and it has answered (false).
    void linkStalled(bool stalled);
    // A packet was given up after kMaxWriteAttempts failed writes: the amplifier may hold
    // something else than the program sent it.
    void packetLost(const BlePacket& packet);

protected:
    explicit BLEController(QObject* parent = nullptr);

    // ---- The central, supplied by the concrete controller. Device ids are lower case;
    // completions may run at once or later, on the event loop.
    // Begins reporting the adapter state: first the current state, then every change.
    virtual void centralInit() = 0;
    virtual bool centralIsAvailable() const = 0;
    // Starts an unlimited scan (the controller stops it); false when refused.
    virtual bool centralStartScan() = 0;
    virtual void centralStopScan() = 0;
    // Connects without automatic reconnection; completes when the link is up.
    virtual void centralConnect(const BLEDevice& device, StatusCallback done) = 0;
    // Drops the link or the pending connection; completes when it is gone.
    virtual void centralDisconnect(const QString& deviceId, std::function<void()> done) = 0;
    virtual void centralDiscoverServices(const QString& deviceId,
                                         ResultCallback<QList<BLEServiceInfo>> done) = 0;
    virtual void centralEnableNotifications(const QString& deviceId,
                                            const QString& characteristicUuid) = 0;
    // Completes when the central has taken the write (without response) or the
    // peripheral confirmed it (with response).
    virtual void centralWrite(const QString& deviceId, const QString& characteristicUuid,
                              const BlePacket& packet, bool withoutResponse,
                              StatusCallback done) = 0;

    // ---- What the central reports.
    void reportAdapterState(BleAdapterState state) override;
    void reportScanning(bool scanning) override;
    void reportScanHit(const BLEScanResult& hit) override;
    void reportLinkState(const QString& deviceId, BleDeviceState state) override;
    void reportNotification(const QString& deviceId, const QString& characteristicUuid,
                            const BlePacket& packet) override;
    void log(const QString& text) override { bleLog(text); }
    std::function<void()> scheduleOnce(qint64 ms, std::function<void()> fn) override;

    // "[TonewellBLE] " followed by the text.
    static void bleLog(const QString& text);

private:
    struct Attempt {
        BLEDevice device;
        bool amplifier = false;
        bool linked = false;  // the central's connect has completed
        ConnectCallback done;
        TimerHandle timeout;
    };
    struct QueuedPacket {
        BlePacket bytes;
        int failedWrites = 0;
    };

    // The scan of startScanning, also for the controller's own searches.
    void beginScan();
    void onScanEnded();
    // The search for a lost amplifier.
    void startReconnecting(const BLEDevice& amplifier);
    void stopReconnecting();
    void scheduleReconnectRound();
    void reconnectRound();
    void connectLostAmplifierIfSeen();
    void deliverScanHits();
    void onConnectDone(quint64 attemptId, const QString& deviceId, const Status& status);
    void onServicesDiscovered(quint64 attemptId, const Result<QList<BLEServiceInfo>>& result);
    void onConnectTimeout(quint64 attemptId);
    void connectAmpDevice(quint64 attemptId, const QString& characteristicUuid);
    // Ends an attempt: its callback gets the result. A failed attempt closes its link
    // (unless told not to) and returns the status to idle when no amplifier is linked.
    void finishAttempt(quint64 attemptId, const Result<std::shared_ptr<BLEConnection>>& result,
                       bool failed, bool closeLink = true);
    void forgetAmplifier();

    // Write queue.
    int coalescingNumber(const BlePacket& packet) const;
    // The waiting packets per coalescing number, counted again from the queue.
    void recountWaiting();
    void runSender();
    void onWriteDone(quint64 writeId, const Status& status);
    void setStalled(bool stalled);
    void dropWaitingPackets();
    void dropAllPackets();

    MidiSetupStatus _currentStatus = MidiSetupStatus::unknown;
    BleState _bleState = BleState::unknown;
    bool _permissionDenied = false;
    bool _isScanning = false;
    bool _initialized = false;
    ScanResultsCallback _onScanResults;
    NameFragmentProvider _deviceListProvider;
    qint64 _scanDurationMs = kScanDurationMs;
    qint64 _connectTimeoutMs = kConnectTimeoutMs;

    // Scan.
    bool _scanActive = false;
    bool _scanStarting = false;
    TimerHandle _scanTimer;
    QList<BLEScanResult> _scanHits;

    // Links.
    std::optional<BLEDevice> _device;  // the amplifier, from link up
    bool _hasMidiCharacteristic = false;
    QString _watchedAmpId;  // amplifier whose link loss reports deviceDisconnected
    QString _watchedAmpName;
    QString _lettingGoId;  // amplifier being disconnected on purpose
    quint64 _linkGeneration = 0;
    quint64 _nextAttemptId = 1;
    std::map<quint64, Attempt> _attempts;
    std::map<QString, std::weak_ptr<BLEConnection>> _footLinks;

    // Search for a lost amplifier.
    std::optional<BLEDevice> _lostAmp;
    qint64 _lostAtMs = 0;
    size_t _reconnectRound = 0;
    bool _searchScan = false;  // the running scan is the search's own
    bool _reconnectPaused = false;
    TimerHandle _reconnectTimer;
    std::function<bool()> _mayReconnect;
    // The search that brought the linked amplifier back: its start and its round.
    struct SearchClock {
        QString id;
        qint64 lostAtMs = 0;
        size_t round = 0;
    };
    std::optional<SearchClock> _linkFromSearch;
    std::optional<SearchClock> _searchToGoOn;

    // Write queue: the head is taken by the sender from its first write until it leaves.
    std::deque<QueuedPacket> _queue;
    bool _headTaken = false;
    bool _writing = false;
    bool _inSender = false;
    quint64 _writeId = 0;
    TimerHandle _stallTimer;
    bool _stalled = false;
    std::array<quint32, 256> _waitingPerNumber{};
    std::bitset<128> _oneShot;
};
