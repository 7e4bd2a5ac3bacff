#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "bluetooth/devices/features/TunerData.h"
#include "utilities/Scheduler.h"

class NuxDevice;
class Tuner;
class QBoxLayout;
class QComboBox;
class QToolButton;
class TunerMeter;
class TunerNoteDisplay;

// The amplifier's own tuner: the page switches it on, shows the note, the string and a
// meter of 21 bars for what the amplifier reports, and sets the mode, the reference
// pitch and the mute. The amplifier does the pitch detection. Closing the page in any
// way switches the tuner off again.
class TunerPage : public QWidget {
    Q_OBJECT
public:
    // The model must have a tuner.
    explicit TunerPage(NuxDevice& device, QWidget* parent = nullptr);
    ~TunerPage() override;

    // Opens the page over the whole window of context, under a bar titled "Tuner" with a
    // back arrow; null when the current model has no tuner. An open page is raised.
    static TunerPage* open(QWidget* context);
    // The open page, or null.
    static TunerPage* current();
    // Closes the page as the back arrow does.
    void close();

    // The tuner hotkey: it closes the open page.
    static void onTunerHotkey();

    static const QStringList& notes();
    // The bar (0..20) that a pitch lights; 10 is in tune.
    static int litBarFor(int pitch);
    // The colour of bar i at full strength.
    static QColor barColor(int bar);
    static constexpr qint64 noDataTimeoutMs = 1000;

    // What the page shows, for tests and the painted parts.
    bool receiving() const { return _receiving; }
    bool showsReading() const;
    const TunerData& data() const { return *_data; }
    QString noteLetter() const;
    QString accidental() const;
    QString stringLabel() const;
    QComboBox* modeBox() const { return _mode; }
    QComboBox* referenceBox() const { return _reference; }
    QToolButton* muteButton() const { return _mute; }
    bool isLandscape() const { return _landscape; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onData(TunerData* data);
    void onTimeout();
    void rebuild();
    void placeForOrientation();

    Tuner* _tuner;
    // Until the first message a fresh record; then the model's own record, which the
    // stream hands out (a new mode clears its reading in place).
    TunerData _fresh;
    TunerData* _data = &_fresh;
    bool _tunerEnabled = false;
    bool _receiving = false;
    TimerHandle _timeoutTimer;
    bool _landscape = false;
    bool _placed = false;

    TunerMeter* _meter;
    TunerNoteDisplay* _note;
    QComboBox* _mode;
    QComboBox* _reference;
    QToolButton* _mute;
    QBoxLayout* _top;
    QBoxLayout* _bottom;
};
