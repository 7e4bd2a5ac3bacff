#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "bluetooth/NuxDeviceControl.h"
#include "midi/controllers/HotkeyControl.h"

class AppBarTitle;
class BatteryIndicator;
class BluetoothStatusIcon;
class QHBoxLayout;
class QToolButton;
class TunerButton;

// The bar along the top of the main screen: the title with the loaded preset, the
// amplifier's battery level, the tuner button and the Bluetooth state. In the side
// drawer it also carries the drawer's expand button, and shows its content only while
// the drawer is wide.
//
// The battery percentage last shown is remembered in the global view state, so an app
// bar built anew (after a layout switch) starts with it.
class NuxAppBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Shadow depth; none takes the default.
        std::optional<double> elevation;
        bool expandButton = false;
        bool expanded = true;
        std::function<void(bool)> onExpand;
    };

    explicit NuxAppBar(Options options, QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return _options.expanded; }
    double elevation() const { return _options.elevation.value_or(defaultElevation); }

    std::optional<int> rememberedBattery() const { return _battery; }
    AppBarTitle* title() const { return _title; }
    BatteryIndicator* battery() const { return _batteryIndicator; }
    // None in the side drawer.
    TunerButton* tunerButton() const { return _tuner; }
    BluetoothStatusIcon* bluetoothIcon() const { return _bluetooth; }
    // None in the bottom-bar layout.
    QToolButton* expandButton() const { return _expand; }

    static constexpr int barHeight = 56;
    static constexpr double defaultElevation = 4.0;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    // The tuner hotkey opens the tuner page while nothing covers the main screen.
    void onMidiControllerMessage(HotkeyControl control);
    bool isTopmost() const;
    void rebuildBattery();
    void rebuildTuner();
    void rebuildBluetooth();
    void updateExpandArrow();

    Options _options;
    std::optional<int> _battery;
    std::optional<int> _lastBatteryEvent;
    std::optional<DeviceConnectionState> _lastConnectState;

    QToolButton* _expand = nullptr;
    QWidget* _content = nullptr;
    AppBarTitle* _title = nullptr;
    BatteryIndicator* _batteryIndicator = nullptr;
    TunerButton* _tuner = nullptr;
    BluetoothStatusIcon* _bluetooth = nullptr;
};
