#pragma once

#include <QStackedWidget>

#include "bluetooth/ble_controllers/BLETypes.h"

// The Bluetooth state in the app bar: off, idle, searching or connected. Searching shows
// a steady icon: a scan of the search for a lost amplifier lasts 8 s, and a blink would
// wake the program twice a second through all of them.
class BluetoothStatusIcon : public QStackedWidget {
    Q_OBJECT
public:
    enum class Shown { disabled, idle, searching, connected };

    explicit BluetoothStatusIcon(QWidget* parent = nullptr);

    static Shown shownFor(MidiSetupStatus status);
    void showStatus(MidiSetupStatus status);
    Shown shown() const { return _shown; }

    static constexpr int iconSize = 24;
    QSize sizeHint() const override { return {40, 40}; }

private:
    Shown _shown = Shown::disabled;
};
