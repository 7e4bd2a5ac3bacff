#include "audio/widgets/EditorPanels.h"

PresetsPanel::PresetsPanel(AutomationController& controller, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _controller(controller), _callbacks(std::move(callbacks)) {}

void PresetsPanel::refresh() {}

LoopPanel::LoopPanel(AutomationController& controller, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _controller(controller), _callbacks(std::move(callbacks)) {}

void LoopPanel::refresh() {}

SpeedPanel::SpeedPanel(double speed, qint64 pitch, bool compact,
                       std::function<void(double)> onSpeed, std::function<void(qint64)> onPitch,
                       QWidget* parent)
    : QWidget(parent),
      _speed(speed),
      _pitch(pitch),
      _compact(compact),
      _onSpeed(std::move(onSpeed)),
      _onPitch(std::move(onPitch)) {}

void SpeedPanel::setValues(double speed, qint64 pitch) {
    _speed = speed;
    _pitch = pitch;
}

AppDialog* EventEditor::buildDialog(QWidget*, AutomationEventPtr, bool,
                                    std::function<void()> closed) {
    if (closed) closed();
    return nullptr;
}
