#pragma once

#include <QStackedWidget>

#include "bluetooth/ble_controllers/BLETypes.h"

class BlinkWidget;

// The Bluetooth state in the app bar: off, idle, searching (blinking) or connected.
class BluetoothStatusIcon : public QStackedWidget {
    Q_OBJECT
public:
    enum class Shown { disabled, idle, searching, connected };

    explicit BluetoothStatusIcon(QWidget* parent = nullptr);

    static Shown shownFor(MidiSetupStatus status);
    void showStatus(MidiSetupStatus status);
    Shown shown() const { return _shown; }
    BlinkWidget* blink() const { return _blink; }

    static constexpr int iconSize = 24;
    QSize sizeHint() const override { return {40, 40}; }

private:
    Shown _shown = Shown::disabled;
    BlinkWidget* _blink = nullptr;
};
