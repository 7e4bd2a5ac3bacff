#include "bluetooth/ble_controllers/BLEConnection.h"

void BLEConnection::deliverState(BleDeviceState state) {
    _connected = state == BleDeviceState::connected;
    Q_EMIT stateChanged(state);
}
