#pragma once

#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include "audio_waveform/AudioWaveformDecoder.h"
#include "support/WavFile.h"

namespace audio_bench {

// Runs the event loop, idle between events (a busy spin would bill its own processor
// time to what is measured), until done() is called or timeoutMs passed.
class LoopWait {
public:
    void done() { _loop.quit(); }
    void wait(int timeoutMs) {
        QTimer::singleShot(timeoutMs, &_loop, &QEventLoop::quit);
        _loop.exec();
    }

private:
    QEventLoop _loop;
};

// One generated hour, made once per run and shared by every audio benchmark.
inline const QString& hourFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("hour.wav");
        wav::writeSine(p, 220.0, 3600.0, 44100, 1, 0.5);
        return p;
    }();
    return path;
}

// Decodes file into waveform points through the program's decoder; the point count.
inline size_t decodeWaveform(const QString& file) {
    AudioWaveformDecoder d;
    LoopWait opened, finished;
    d.open(file, [&] { opened.done(); });
    opened.wait(60000);
    d.decode([] {}, [] { return true; }, [&] { finished.done(); },
             [&](const QString&) { finished.done(); });
    finished.wait(600000);
    return d.points()->size();
}

}  // namespace audio_bench
