// A burst of parameter changes through the BLE write queue into a link that takes
// 7.5 ms per write (virtual time): how many packets reach the amplifier, how long the
// last value of each control waits, and what the handler itself costs per change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "bluetooth/BLEMidiHandler.h"
#include "utilities/DebugPrint.h"

namespace {

// Sends control changes through BLEMidiHandler into a fake central while time moves only when the
// benchmark advances it. BenchClock stands in as the Scheduler, and RecordingController keeps one
// write in flight and logs each with its start and end. For each change the loop first finishes
// the writes due by then, then records the new value, then sends it, and the log is checked
// against the recorded values after each step. Only the handler's processor cost is read from a
// real clock.
constexpr int kChanges = 10000;
// Changes go round these numbers in turn, so 10000 changes give each number 500 values.
constexpr int kNumbers = 20;
constexpr qint64 kWriteUs = 7500;

// Virtual time in microseconds; the Scheduler interface sees milliseconds.
class BenchClock final : public Scheduler {
public:
    BenchClock() { Scheduler::setInstance(this); }
    ~BenchClock() override { Scheduler::setInstance(nullptr); }
    TimerHandle singleShot(qint64 delayMs, std::function<void()> fn) override {
        auto state = std::make_shared<TimerHandle::State>();
        // The key is due time, then sequence number, so timers due at the same microsecond run in
        // the order they were set. At 7500 us a delay of 7 ms is due at 14500; a negative delay
        // counts as 0.
        _timers.emplace(std::make_pair(_nowUs + std::max<qint64>(0, delayMs) * 1000, _seq++),
                        std::make_pair(state, std::move(fn)));
        return TimerHandle(state);
    }
    TimerHandle periodic(qint64, std::function<void()>) override { return {}; }
    qint64 nowMs() const override { return _nowUs / 1000; }
    qint64 nowUs() const { return _nowUs; }
    void advanceTo(qint64 us) {
        while (!_timers.empty() && _timers.begin()->first.first <= us) {
            // The entry leaves the map before its callback runs, so the callback may set new
            // timers. One that falls due by us still runs in this same call.
            auto node = _timers.extract(_timers.begin());
            _nowUs = std::max(_nowUs, node.key().first);
            // An entry whose state is no longer active is dropped without being called.
            if (node.mapped().first->active) {
                node.mapped().first->active = false;
                node.mapped().second();
            }
        }
        _nowUs = std::max(_nowUs, us);
    }

private:
    qint64 _nowUs = 0;
    quint64 _seq = 0;
    std::map<std::pair<qint64, quint64>,
             std::pair<std::shared_ptr<TimerHandle::State>, std::function<void()>>>
        _timers;
};

// An always-on central with one amplifier whose writes each take kWriteUs.
class RecordingController final : public BLEController {
public:
    struct Written {
        int number;
        int value;
        qint64 startUs;
        qint64 doneUs;
    };
    explicit RecordingController(BenchClock& clock) : _clock(clock) {}
    QString controllerName() const override { return QStringLiteral("RecordingController"); }

    bool writePending() const { return static_cast<bool>(_pending); }
    qint64 pendingDoneUs() const { return _pendingDoneUs; }
    // Completes the write in flight; returns the time spent in the handler for it.
    void completeWrite() {
        // The callback is moved out and the slot emptied first, since done may start the next
        // write at once and fill _pending again. The end time is stored before the call for the
        // same reason: afterwards back() could be the new write.
        StatusCallback done = std::move(_pending);
        _pending = nullptr;
        _written.back().doneUs = _pendingDoneUs;
        done(Status::success());
    }
    const std::vector<Written>& written() const { return _written; }
    void reset() { _written.clear(); }

protected:
    void centralInit() override { reportAdapterState(BleAdapterState::on); }
    bool centralIsAvailable() const override { return true; }
    bool centralStartScan() override { return false; }
    void centralStopScan() override {}
    void centralConnect(const BLEDevice& device, StatusCallback done) override {
        reportLinkState(device.id, BleDeviceState::connected);
        done(Status::success());
    }
    void centralDisconnect(const QString&, std::function<void()> done) override {
        if (done) done();
    }
    void centralDiscoverServices(const QString&,
                                 ResultCallback<QList<BLEServiceInfo>> done) override {
        done(Result<QList<BLEServiceInfo>>::success(
            {{ble_midi::kServiceUuid, {ble_midi::kCharacteristicUuid}}}));
    }
    void centralEnableNotifications(const QString&, const QString&) override {}
    void centralWrite(const QString&, const QString&, const BlePacket& packet, bool,
                      StatusCallback done) override {
        // Writes never overlap: one handed over before the previous end starts at that end. With
        // an end at 7500, a write arriving at 7000 runs from 7500 to 15000.
        const qint64 start = std::max(_clock.nowUs(), _pendingDoneUs);
        // The packet needs at least five bytes, laid out as in controlChange. The end time stays
        // -1 until completeWrite fills it in.
        _written.push_back(
            {static_cast<quint8>(packet[3]), static_cast<quint8>(packet[4]), start, -1});
        _pendingDoneUs = start + kWriteUs;
        _pending = std::move(done);
    }

private:
    BenchClock& _clock;
    StatusCallback _pending;
    qint64 _pendingDoneUs = 0;
    std::vector<Written> _written;
};

BlePacket controlChange(int number, int value) {
    BlePacket p(5, 0);
    // BLE MIDI framing: a header byte and a timestamp byte, each with its high bit set and the
    // time left at zero, then the control change status for the first channel.
    p[0] = static_cast<char>(0x80);
    p[1] = static_cast<char>(0x80);
    p[2] = static_cast<char>(0xB0);
    p[3] = static_cast<char>(number);
    p[4] = static_cast<char>(value);
    return p;
}

// state.range(0): microseconds between two changes (0: the whole burst at once).
void BM_BleQueueBurst(benchmark::State& state) {
    const qint64 spacingUs = state.range(0);
    DebugConsole::setEchoToStderr(false);
    double packets = 0, slots = 0, maxLatencyMs = 0, handlerUsPerChange = 0, maxQueued = 0;
    bool coalescingOk = true;

    for (auto _ : state) {
        // The clock must exist before the handler is set up, so that the Scheduler instance is
        // already the virtual one.
        BenchClock clock;
        auto owned = std::make_unique<RecordingController>(clock);
        // Ownership moves to the handler below; the reference stays good because moving a
        // unique_ptr does not move the object.
        RecordingController& ctl = *owned;
        BLEMidiHandler::resetInstance(std::move(owned));
        BLEMidiHandler& handler = BLEMidiHandler::instance();
        handler.initBle();
        handler.connectToDevice(
            BLEDevice{QStringLiteral("aa:00:00:00:00:01"), QStringLiteral("VOVIVA DOVIR")}, {});
        // Forgets writes logged while connecting, so that the checks and figures cover the burst
        // alone.
        ctl.reset();
        DebugConsole::instance().clear();

        std::array<int, kNumbers> latest{};
        std::array<qint64, kNumbers> lastChangeUs{};
        std::chrono::nanoseconds handlerTime{0};
        size_t checked = 0;
        int queuedMax = 0;
        auto checkNewWrites = [&]() {
            // Each write must carry the newest value of its number at the time it started:
            // then no number ever gets a stale packet, and a slot never holds two of one number.
            for (; checked < ctl.written().size(); ++checked) {
                const auto& w = ctl.written()[checked];
                if (w.value != latest[w.number]) coalescingOk = false;
            }
        };
        auto completeDueWrites = [&](qint64 untilUs) {
            // Completing a write may start another that is also due by untilUs, hence the loop.
            // The clock is moved to each end first, so a follow-up write starts at the right time.
            while (ctl.writePending() && ctl.pendingDoneUs() <= untilUs) {
                clock.advanceTo(ctl.pendingDoneUs());
                const auto t0 = std::chrono::steady_clock::now();
                ctl.completeWrite();
                handlerTime += std::chrono::steady_clock::now() - t0;
                checkNewWrites();
            }
            clock.advanceTo(untilUs);
        };

        for (int i = 0; i < kChanges; ++i) {
            const qint64 at = spacingUs * i;
            completeDueWrites(at);
            const int number = i % kNumbers;
            // The value changes every 20 changes, so successive values of one number differ and a
            // stale packet shows. The last round, 499, gives 115.
            const int value = (i / kNumbers) % 128;
            // Recorded before sending, because sendData may start the write at once and
            // checkNewWrites compares it with this value.
            latest[number] = value;
            lastChangeUs[number] = at;
            const BlePacket packet = controlChange(number, value);
            const auto t0 = std::chrono::steady_clock::now();
            handler.sendData(packet);
            handlerTime += std::chrono::steady_clock::now() - t0;
            checkNewWrites();
            queuedMax = std::max(queuedMax, ctl.queuedPacketCount());
        }
        // Ten virtual seconds past the burst leave room for 1333 writes, to drain what still
        // waits.
        completeDueWrites(spacingUs * kChanges + 10'000'000);

        // Latency: from the last change of each number to the end of the write carrying it.
        double worst = 0;
        for (int n = 0; n < kNumbers; ++n) {
            const auto& written = ctl.written();
            // Searching from the back finds the last write of the number, which must carry its
            // final value.
            auto it = std::find_if(written.rbegin(), written.rend(),
                                   [&](const auto& w) { return w.number == n; });
            if (it == written.rend() || it->value != latest[n]) {
                coalescingOk = false;
                continue;
            }
            worst = std::max(worst, (it->doneUs - lastChangeUs[n]) / 1000.0);
        }
        // At most one waiting packet for each number, plus one, may be counted.
        if (queuedMax > kNumbers + 1) coalescingOk = false;

        packets = static_cast<double>(ctl.written().size());
        // Time from first start to last end, in units of one write. It equals the packet count
        // when the link never idles and exceeds it when there were gaps.
        slots = static_cast<double>(ctl.written().back().doneUs - ctl.written().front().startUs) /
                kWriteUs;
        maxLatencyMs = worst;
        maxQueued = queuedMax;
        handlerUsPerChange =
            std::chrono::duration<double, std::micro>(handlerTime).count() / kChanges;
        // Done while clock is still in scope, as the controller holds a reference to it.
        BLEMidiHandler::resetInstance(nullptr);
    }
    // One failed check in any iteration is enough, whereas the figures below are those of the last
    // iteration.
    if (!coalescingOk) state.SkipWithError("coalescing let a stale or surplus packet through");
    state.counters["packets_written"] = packets;
    state.counters["write_slots"] = slots;
    state.counters["max_queued"] = maxQueued;
    state.counters["last_change_latency_ms"] = maxLatencyMs;
    state.counters["handler_us_per_change"] = handlerUsPerChange;
    state.counters["changes"] = kChanges;
}

// The bursts last 0, 0.5 and 5 virtual seconds; at 500 us spacing, 15 changes arrive during one
// write.
BENCHMARK(BM_BleQueueBurst)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
