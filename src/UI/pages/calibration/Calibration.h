#pragma once

#include <QMetaObject>
#include <QWidget>
#include <memory>

#include "utilities/Scheduler.h"

class AudioPlayer;
class NuxDeviceControl;
class QLabel;
class QSlider;

// "Latency Calibration": loops a click through the computer's audio output (which the
// user sends to the amplifier's Bluetooth audio) and switches the amplifier's channel
// once per pass, latency + 500 ms into it. The user moves the slider until the light
// change and the click coincide; the value, in milliseconds, is stored as
// "audioLatency" when the slider is let go.
class Calibration : public QWidget {
    Q_OBJECT
public:
    explicit Calibration(QWidget* parent = nullptr);
    ~Calibration() override;

    static constexpr int maxLatencyMs = 400;
    // The switch comes this long after the start of each pass, plus the latency.
    static constexpr int switchOffsetMs = 500;
    // The page shows first; the audio output is probed and the click track opened this
    // long after, as the audio framework's first load takes seconds.
    static constexpr qint64 startDelayMs = 30;
    // How the click track is opened, and the file it is played from.
    static const QString& assetUri();
    static QString clickTrackPath();
    // What the page says when the computer has no audio output.
    static QString noOutputText();
    // The notice under the slider; empty while none is shown.
    QString errorText() const;

    int latency() const { return _latency; }
    int channelIndex() const { return _channelIndex; }
    QSlider* slider() const { return _slider; }
    AudioPlayer* player() const { return _player.get(); }

private:
    void startClicks();
    void onPosition(qint64 positionUs);
    void setLatency(int ms, bool store);
    // The click cannot be played: no more switches, and the amplifier back on its channel.
    void stopCycle();
    void restoreChannel();
    // Stops the click and puts the amplifier back on its channel; once.
    void leave();

    NuxDeviceControl& _control;
    std::unique_ptr<AudioPlayer> _player;
    QMetaObject::Connection _positions;
    TimerHandle _start;
    int _latency = 0;
    int _channelIndex = 0;
    bool _switchedThisLoop = false;
    bool _cycling = true;
    // The channel the amplifier was on before the first switch; -1 until one is made.
    int _startChannel = -1;
    bool _left = false;
    QSlider* _slider;
    QLabel* _value;
    QLabel* _error;
};
