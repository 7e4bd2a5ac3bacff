#pragma once

#include <vector>

#include "UI/widgets/common/WindowPage.h"

class MidiControllerTile;
class ProgressSpinner;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "MIDI/HID Remote Control": the remote controllers, the keyboard first, with scanning
// for BLE-MIDI foot controllers. A grey controller is connected by a tap; a connected one
// (and the keyboard) opens its hotkey setup. The Settings tab opens it with open().
class MidiControllers : public WindowPage {
    Q_OBJECT
public:
    explicit MidiControllers(QWidget* parent = nullptr);

    // Opens the page over the window of context.
    static MidiControllers* open(QWidget* context);

    const std::vector<MidiControllerTile*>& tiles() const { return _tiles; }
    QPushButton* scanButton() const { return _scanButton; }
    QLabel* statusText() const { return _status; }
    ProgressSpinner* spinner() const { return _spinner; }

private:
    void rebuild();
    void openHotkeys(const std::shared_ptr<class MidiController>& controller);

    QVBoxLayout* _listLayout = nullptr;
    QWidget* _list = nullptr;
    std::vector<MidiControllerTile*> _tiles;
    ProgressSpinner* _spinner = nullptr;
    QPushButton* _scanButton = nullptr;
    QLabel* _status = nullptr;
};
