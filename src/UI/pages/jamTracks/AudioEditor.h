#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "UI/widgets/common/WindowPage.h"
#include "audio/models/JamTrack.h"

class AudioWaveformDecoder;
class AutomationController;
class LoopPanel;
class NuxDevice;
class PaintedWaveform;
class PresetsPanel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SpeedPanel;
class StoredPreset;
class WaveformData;

// What a tap on the zoom band does: play from there, or place the event being inserted.
enum class EditorState {
    play = 0,
    insert = 1,
    duplicateInsert = 2,
    insertLoop1 = 3,
    insertLoop2 = 4
};
// "EditorState.play" and so on.
QString editorStateName(EditorState state);

// The "Song editor": a track's preset events, loop points, loop, speed and pitch placed
// on its waveform while it plays. It changes the library's own track in memory; whoever
// opens it saves the library when it has closed (WindowPage::closed).
class AudioEditor : public WindowPage {
    Q_OBJECT
public:
    // The forwarded positions: every 4th of the controller's 5 ms ticks.
    static constexpr int kTickDivider = 4;

    explicit AudioEditor(JamTrackPtr track, QWidget* parent = nullptr);
    ~AudioEditor() override;

    const JamTrackPtr& track() const { return _track; }
    AutomationController& automation() const { return *_automation; }
    EditorState state() const { return _state; }
    const std::shared_ptr<WaveformData>& waveformData() const { return _waveform; }
    qint64 latency() const { return _latency; }
    qint64 playPositionIndex() const { return _playPosition; }
    double pointsPerPixel() const { return _pointsPerPixel; }
    double pointsPerMs() const { return _pointsPerMs; }
    bool closing() const { return _closing; }
    const QString& resolvedUrl() const { return _resolvedUrl; }
    int panelPage() const { return _panelPage; }
    // The event type the marker strip shows now, or none.
    std::optional<AutomationEventType> showEventType() const;

    // A point index of the amplitude list as whole milliseconds into the track; 0 while
    // there is no list or no duration.
    qint64 sampleToMs(qint64 index) const;

    // What the parts report.
    void onWaveformTap(qint64 index);
    void insertPreset(const std::shared_ptr<const StoredPreset>& preset);
    void duplicateEvent(const AutomationEventPtr& event);
    void editEvent(const AutomationEventPtr& event, bool allowNone);
    void deleteSelectedEvent();
    void enableLoop(std::optional<bool> enable);
    void useLoopPoints(bool use);
    void setLoopTimes(int times);
    void setSpeed(double factor);
    void setPitch(qint64 semitones);
    void setPanelPage(int page);
    void cancelInsert();
    void stepLeft();
    void stepRight();
    void rewind();
    void playPause();

    // The parts, for whoever drives the page.
    PaintedWaveform* waveform() const { return _waveformView; }
    QLabel* banner() const { return _banner; }
    QLabel* noWaveformText() const { return _noWaveform; }
    QPushButton* cancelButton() const { return _cancel; }
    QToolButton* rewindButton() const { return _rewindButton; }
    QToolButton* playButton() const { return _playButton; }
    QToolButton* stepLeftButton() const { return _stepLeftButton; }
    QToolButton* stepRightButton() const { return _stepRightButton; }
    PresetsPanel* presetsPanel() const { return _presetsPanel; }
    LoopPanel* loopPanel() const { return _loopPanel; }
    SpeedPanel* speedPanel() const { return _speedPanel; }
    QWidget* pageDots() const { return _dots; }

    // Brings every part up to date with the track and the controller.
    void rebuild();
    // The waveform view alone: what decoding progress changes.
    void refreshWaveform();

Q_SIGNALS:
    // The whole track is in the waveform.
    void waveformDone();

private:
    void buildLayout();
    void addKeys();
    void decodeAudio(const QString& path);
    void showNoWaveform(const QString& reason);
    void onPosition(qint64 positionUs);
    void setState(EditorState s);
    // What every way out does with an insertion under way: as Cancel, without a rebuild.
    void leaveInsert();
    void stepBy(bool right);
    qint64 durationMs() const;
    qint64 pointCount() const;

    JamTrackPtr _track;
    std::unique_ptr<AutomationController> _automation;
    std::unique_ptr<AudioWaveformDecoder> _decoder;
    std::shared_ptr<WaveformData> _waveform;
    NuxDevice* _device = nullptr;
    int _panelPage = 0;
    qint64 _playPosition = 0;
    bool _closing = false;
    bool _tornDown = false;
    qint64 _latency = 0;
    double _pointsPerPixel = 0.0;
    double _pointsPerMs = 0.0;
    EditorState _state = EditorState::play;
    std::shared_ptr<const StoredPreset> _presetToInsert;
    AutomationEventPtr _eventToDuplicate;
    AutomationEventType _shownEventType = AutomationEventType::preset;
    QString _resolvedUrl;

    PaintedWaveform* _waveformView = nullptr;
    QLabel* _banner = nullptr;
    QLabel* _noWaveform = nullptr;
    QToolButton* _rewindButton = nullptr;
    QToolButton* _playButton = nullptr;
    QToolButton* _stepLeftButton = nullptr;
    QToolButton* _stepRightButton = nullptr;
    QStackedWidget* _pages = nullptr;
    QPushButton* _cancel = nullptr;
    QWidget* _dots = nullptr;
    PresetsPanel* _presetsPanel = nullptr;
    LoopPanel* _loopPanel = nullptr;
    SpeedPanel* _speedPanel = nullptr;
};
