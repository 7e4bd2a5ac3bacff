#include "bluetooth/qt_central/ThreadedBLECentral.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <map>

// What both threads share. The inner central and everything it makes live on the thread;
// the host is reached only on the program's thread, and not at all once the central is
// gone.
struct ThreadedBLECentral::Bridge final : BLECentralHost,
                                          std::enable_shared_from_this<ThreadedBLECentral::Bridge> {
    Bridge(BLECentralHost& h, Factory make) : host(&h), makeInner(std::move(make)) {}

    // ---- program's thread
    BLECentralHost* host;
    // Scans are started and stopped on the program's thread and reported from the inner
    // one: a report is taken only for the last start or stop asked for, so the end of a
    // stopped scan cannot end the one started after it.
    quint64 programScanEpoch = 0;
    bool scanShown = false;
    // The inner central's timers on the program's scheduler, cancelled when it goes.
    std::map<quint64, std::function<void()>> timers;
    quint64 lastTimer = 0;

    // ---- the thread
    Factory makeInner;
    std::unique_ptr<BLECentral> inner;
    QObject* context = nullptr;  // lives on the thread: what is posted there runs there
    quint64 innerScanEpoch = 0;

    // ---- both
    std::atomic<bool> closed{false};
    std::atomic<bool> available{false};

    void toThread(std::function<void()> fn) {
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    }
    // What waits on the program's side holds no reference: once the central is gone, it
    // finds nothing and does nothing.
    void toProgram(std::function<void(BLECentralHost&)> fn) {
        std::weak_ptr<Bridge> weak = shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, fn = std::move(fn)] {
                const auto self = weak.lock();
                if (self && !self->closed && self->host) fn(*self->host);
            },
            Qt::QueuedConnection);
    }
    // A completion made on the thread, run on the program's thread.
    template <typename... Args>
    std::function<void(Args...)> back(std::function<void(Args...)> done) {
        if (!done) return {};
        std::weak_ptr<Bridge> weak = shared_from_this();
        return [weak, done = std::move(done)](Args... args) {
            if (const auto self = weak.lock())
                self->toProgram([done, args...](BLECentralHost&) { done(args...); });
        };
    }

    void showScanning(bool scanning, quint64 epoch) {
        if (epoch != programScanEpoch || scanning == scanShown) return;
        scanShown = scanning;
        host->reportScanning(scanning);
    }

    // ---- BLECentralHost, called by the inner central on the thread
    void reportAdapterState(BleAdapterState state) override {
        available = inner && inner->isAvailable();
        toProgram([state](BLECentralHost& h) { h.reportAdapterState(state); });
    }
    void reportScanning(bool scanning) override {
        const quint64 epoch = innerScanEpoch;
        // Run only while the bridge is there (toProgram sees to it).
        toProgram([this, scanning, epoch](BLECentralHost&) { showScanning(scanning, epoch); });
    }
    void reportScanHit(const BLEScanResult& hit) override {
        toProgram([hit](BLECentralHost& h) { h.reportScanHit(hit); });
    }
    void reportLinkState(const QString& deviceId, BleDeviceState state) override {
        toProgram([deviceId, state](BLECentralHost& h) { h.reportLinkState(deviceId, state); });
    }
    void reportNotification(const QString& deviceId, const QString& characteristicUuid,
                            const BlePacket& packet) override {
        toProgram([deviceId, characteristicUuid, packet](BLECentralHost& h) {
            h.reportNotification(deviceId, characteristicUuid, packet);
        });
    }
    void log(const QString& text) override {
        toProgram([text](BLECentralHost& h) { h.log(text); });
    }
    // On the program's scheduler, like every timer of the program; fn runs on the thread.
    std::function<void()> scheduleOnce(qint64 ms, std::function<void()> fn) override {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        std::weak_ptr<Bridge> weak = shared_from_this();
        toProgram([weak, ms, fn = std::move(fn), cancelled](BLECentralHost& h) {
            const auto self = weak.lock();
            if (!self || *cancelled) return;
            const quint64 id = ++self->lastTimer;
            self->timers[id] = h.scheduleOnce(ms, [weak, fn, cancelled, id] {
                const auto self = weak.lock();
                if (!self) return;
                self->timers.erase(id);
                if (*cancelled || self->closed) return;
                self->toThread([self, fn, cancelled] {
                    if (!*cancelled && self->inner) fn();
                });
            });
        });
        return [cancelled] { *cancelled = true; };
    }
};

ThreadedBLECentral::ThreadedBLECentral(BLECentralHost& host, Factory makeInner)
    : _bridge(std::make_shared<Bridge>(host, std::move(makeInner))), _thread(new QThread()) {
    _thread->setObjectName(QStringLiteral("Bluetooth"));
    _bridge->context = new QObject();
    _bridge->context->moveToThread(_thread);
    _thread->start();
}

ThreadedBLECentral::~ThreadedBLECentral() {
    _bridge->closed = true;
    _bridge->host = nullptr;
    for (auto& [id, cancel] : std::exchange(_bridge->timers, {}))
        if (cancel) cancel();
    auto bridge = _bridge;
    QThread* thread = _thread;
    bridge->toThread([bridge, thread] {
        bridge->inner.reset();
        // Answers to calls the central had made are still on their way; taken in, what
        // waited for them is freed with them.
        QTimer::singleShot(kDrainMs, bridge->context, [thread] { thread->quit(); });
    });
    if (_thread->wait(kStopWaitMs)) {
        delete _bridge->context;
        delete _thread;
    } else {
        qWarning("The Bluetooth thread did not end in time; it is left to the end of the run");
    }
    // Otherwise the thread is inside a call that does not return: it, its context and the
    // bridge stay until the process ends, and nothing of theirs reaches the program.
}

void ThreadedBLECentral::init() {
    auto b = _bridge;
    b->toThread([b] {
        if (!b->inner) b->inner = b->makeInner(*b);
        if (!b->inner) return;
        b->inner->init();
        b->available = b->inner->isAvailable();
    });
}

bool ThreadedBLECentral::isAvailable() const {
    return _bridge->available;
}

bool ThreadedBLECentral::startScan() {
    auto b = _bridge;
    if (!b->available || b->scanShown) return false;
    const quint64 epoch = ++b->programScanEpoch;
    b->showScanning(true, epoch);
    b->toThread([b, epoch] {
        b->innerScanEpoch = epoch;
        if (!b->inner || !b->inner->startScan()) b->reportScanning(false);
    });
    return true;
}

void ThreadedBLECentral::stopScan() {
    auto b = _bridge;
    const quint64 epoch = ++b->programScanEpoch;
    b->showScanning(false, epoch);
    b->toThread([b, epoch] {
        b->innerScanEpoch = epoch;
        if (b->inner) b->inner->stopScan();
    });
}

void ThreadedBLECentral::connectDevice(const BLEDevice& device, StatusCallback done) {
    auto b = _bridge;
    b->toThread([b, device, done = b->back(std::move(done))]() mutable {
        if (b->inner)
            b->inner->connectDevice(device, std::move(done));
        else if (done)
            done(Status::failure(QStringLiteral("Bluetooth LE is not available")));
    });
}

void ThreadedBLECentral::disconnectDevice(const QString& deviceId, std::function<void()> done) {
    auto b = _bridge;
    b->toThread([b, deviceId, done = b->back(std::move(done))]() mutable {
        if (b->inner)
            b->inner->disconnectDevice(deviceId, std::move(done));
        else if (done)
            done();
    });
}

void ThreadedBLECentral::discoverServices(const QString& deviceId,
                                          ResultCallback<QList<BLEServiceInfo>> done) {
    auto b = _bridge;
    b->toThread([b, deviceId, done = b->back(std::move(done))]() mutable {
        if (b->inner)
            b->inner->discoverServices(deviceId, std::move(done));
        else if (done)
            done(Result<QList<BLEServiceInfo>>::failure(
                QStringLiteral("Bluetooth LE is not available")));
    });
}

void ThreadedBLECentral::enableNotifications(const QString& deviceId,
                                             const QString& characteristicUuid) {
    auto b = _bridge;
    b->toThread([b, deviceId, characteristicUuid] {
        if (b->inner) b->inner->enableNotifications(deviceId, characteristicUuid);
    });
}

void ThreadedBLECentral::write(const QString& deviceId, const QString& characteristicUuid,
                               const BlePacket& packet, bool withoutResponse, StatusCallback done) {
    auto b = _bridge;
    b->toThread([b, deviceId, characteristicUuid, packet, withoutResponse,
                 done = b->back(std::move(done))]() mutable {
        if (b->inner)
            b->inner->write(deviceId, characteristicUuid, packet, withoutResponse, std::move(done));
        else if (done)
            done(Status::failure(QStringLiteral("Bluetooth LE is not available")));
    });
}
