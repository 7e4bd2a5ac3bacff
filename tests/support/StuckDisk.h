#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <mutex>

#include "platform/FileRewriter.h"
#include "support/EventLoopWait.h"

// A disk that does not answer: every data file write waits until the test lets it go,
// and then ends as the test says (written, or failed with a reason).
class StuckDisk {
public:
    StuckDisk() {
        FileRewriter::setWriterForTests([this](const QString& path, const QByteArray& bytes) {
            std::unique_lock<std::mutex> lock(_mutex);
            ++_waiting;
            _answered.wait(lock, [this] { return _released; });
            --_waiting;
            const QString error = _error;
            lock.unlock();
            return error.isEmpty() ? FileRewriter::writeAtomically(path, bytes) : error;
        });
    }
    ~StuckDisk() {
        release();
        FileRewriter::waitAllIdle();
        FileRewriter::setWriterForTests(nullptr);
    }
    StuckDisk(const StuckDisk&) = delete;
    StuckDisk& operator=(const StuckDisk&) = delete;

    // True once a write waits on the disk.
    bool waiting() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _waiting > 0;
    }
    bool waitForWrite() {
        return spinUntil([this] { return waiting(); });
    }
    // The disk answers: the waiting write and every later one end, failing with error
    // when it is not empty.
    void release(const QString& error = {}) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _released = true;
            _error = error;
        }
        _answered.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _answered;
    int _waiting = 0;
    bool _released = false;
    QString _error;
};
