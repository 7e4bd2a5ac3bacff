#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "audio/models/AutomationEvent.h"

class AppDialog;
class AutomationController;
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

private:
    AutomationController& _controller;
    Callbacks _callbacks;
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

private:
    AutomationController& _controller;
    Callbacks _callbacks;
};

// Speed and pitch, in the song editor's full form or the full player's compact one. It
// reports clamped new values; it shows them once the owner calls setValues.
class SpeedPanel : public QWidget {
    Q_OBJECT
public:
    SpeedPanel(double speed, qint64 pitch, bool compact, std::function<void(double)> onSpeed,
               std::function<void(qint64)> onPitch, QWidget* parent = nullptr);
    void setValues(double speed, qint64 pitch);

private:
    double _speed;
    qint64 _pitch;
    bool _compact;
    std::function<void(double)> _onSpeed;
    std::function<void(qint64)> _onPitch;
};

// The "Edit Event" dialog: one preset event's preset and cabinet level.
class EventEditor {
public:
    // Shows the dialog over context; closed runs once it has closed.
    static AppDialog* buildDialog(QWidget* context, AutomationEventPtr event, bool allowNone,
                                  std::function<void()> closed);
};
