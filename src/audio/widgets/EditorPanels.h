#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "audio/models/AutomationEvent.h"

class AppDialog;
class AutomationController;
class NumberPicker;
class QLabel;
class QPushButton;
class QToolButton;
class SettingsTile;
class StoredPreset;

// The song editor's panels. They keep no state of their own: they show the values of
// the controller and its track, report the user's choices through their callbacks, and
// show new values when their owner calls refresh() after changing them.

// Preset events: insert, duplicate, edit, delete, and the initial parameters.
class PresetsPanel : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const std::shared_ptr<const StoredPreset>& preset)> insert;
        std::function<void(const AutomationEventPtr& event)> duplicate;
        std::function<void(const AutomationEventPtr& event, bool allowNone)> edit;
        std::function<void()> remove;
    };
    PresetsPanel(AutomationController& controller, Callbacks callbacks, QWidget* parent = nullptr);
    void refresh();

    QPushButton* insertButton() const { return _insert; }
    QPushButton* duplicateButton() const { return _duplicate; }
    QPushButton* editButton() const { return _edit; }
    QPushButton* deleteButton() const { return _delete; }
    QPushButton* initialButton() const { return _initial; }
    // The fill of "Edit Initial Parameters": orange while the initial event has no preset.
    QColor initialButtonColor() const;

private:
    void insertEvent();

    AutomationController& _controller;
    Callbacks _callbacks;
    QPushButton* _insert;
    QPushButton* _duplicate;
    QPushButton* _edit;
    QPushButton* _delete;
    QPushButton* _initial;
};

// The track's loop: enable, loop points, loop times.
class LoopPanel : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(std::optional<bool> enable)> enableLoop;
        std::function<void(bool use)> useLoopPoints;
        std::function<void(int times)> loopTimes;
    };
    LoopPanel(AutomationController& controller, Callbacks callbacks, QWidget* parent = nullptr);
    void refresh();

    // Loop settings can be changed: the loop is neither cancelled nor switched off.
    bool loopAvailable() const;
    bool compact() const { return _compact; }
    SettingsTile* enableTile() const { return _enable; }
    SettingsTile* loopPointsTile() const { return _loopPoints; }
    QLabel* timesTitle() const { return _timesTitle; }
    NumberPicker* timesPicker() const { return _times; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyCompact();

    AutomationController& _controller;
    Callbacks _callbacks;
    SettingsTile* _enable;
    SettingsTile* _loopPoints;
    QWidget* _gap;
    QLabel* _timesTitle;
    NumberPicker* _times;
    bool _compact = false;
    bool _styled = false;
};

// Speed and pitch, in the song editor's full form or the full player's compact one. It
// reports clamped new values; it shows them once the owner calls setValues.
class SpeedPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSpeedStep = 0.02;
    static constexpr double kMinSpeed = 0.1;
    static constexpr double kMaxSpeed = 2.5;
    static constexpr qint64 kMaxPitch = 12;

    SpeedPanel(double speed, qint64 pitch, bool compact, std::function<void(double)> onSpeed,
               std::function<void(qint64)> onPitch, QWidget* parent = nullptr);
    void setValues(double speed, qint64 pitch);
    // With a reason, the speed cannot be changed (the track plays on at its own) and
    // its controls say why; empty: they work.
    void setSpeedOff(const QString& reason);

    // Report the value moved by delta, held within its range.
    void _modifySpeed(double delta);
    void _modifyPitch(qint64 delta);

    double speed() const { return _speed; }
    qint64 pitch() const { return _pitch; }
    // "104%" and "+3 semi" (compact) or "Speed: 104%" and "Pitch: +3 semitones".
    QString speedText() const;
    QString pitchText() const;
    // The compact form's minus and plus buttons, and its centre blocks (which reset).
    QToolButton* speedDownButton() const { return _speedDown; }
    QToolButton* speedUpButton() const { return _speedUp; }
    QToolButton* speedResetButton() const { return _speedReset; }
    QToolButton* pitchDownButton() const { return _pitchDown; }
    QToolButton* pitchUpButton() const { return _pitchUp; }
    QToolButton* pitchResetButton() const { return _pitchReset; }

private:
    void buildFull();
    void buildCompact();
    void showValues();

    double _speed;
    qint64 _pitch;
    bool _compact;
    std::function<void(double)> _onSpeed;
    std::function<void(qint64)> _onPitch;
    // What changes the speed, in either form.
    std::vector<QWidget*> _speedControls;
    QLabel* _speedLabel = nullptr;
    QLabel* _pitchLabel = nullptr;
    QToolButton* _speedDown = nullptr;
    QToolButton* _speedUp = nullptr;
    QToolButton* _speedReset = nullptr;
    QToolButton* _pitchDown = nullptr;
    QToolButton* _pitchUp = nullptr;
    QToolButton* _pitchReset = nullptr;
};

// The "Edit Event" dialog: one preset event's preset and cabinet level.
class EventEditor {
public:
    // The text colour of a preset of that "channel"; grey for one outside the list.
    static QColor channelColor(int channel);

    // Shows the dialog over context; closed runs once it has closed. The dialog's
    // changes go straight into the event.
    static AppDialog* buildDialog(QWidget* context, AutomationEventPtr event, bool allowNone,
                                  std::function<void()> closed);
};
