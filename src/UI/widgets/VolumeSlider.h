#pragma once

#include <QWidget>
#include <optional>

class ThickSlider;
class ValueFormatter;

// The master volume as a thick slider: a percentage on the models whose one master
// volume the program keeps, decibels of the current channel's preset on the others.
// Every third movement and the end of a drag set the master volume (and so reach the
// amplifier) once each: the end of a gesture sends only a value not sent yet (a key step,
// reported as a change and an end, is one message). The end of a drag also stores a
// kept master volume as "volume".
class VolumeSlider : public QWidget {
    Q_OBJECT
public:
    explicit VolumeSlider(const QString& label, QWidget* parent = nullptr);

    ThickSlider* slider() const { return _slider; }
    // The formatter of the current model's master volume.
    static const ValueFormatter& volumeFormatter();

private:
    void rebuild();
    void onVolumeChanged(double value, bool skip);
    void onVolumeDragEnd(double value);

    ThickSlider* _slider;
    const ValueFormatter* _formatter = nullptr;
    // The last value this gesture set, until it ends.
    std::optional<double> _set;
};
