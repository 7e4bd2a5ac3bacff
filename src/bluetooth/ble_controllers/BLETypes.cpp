/*
 * Turns the four Bluetooth state enums into text equal to their enumerator names, through
 * overloads of one function chosen by the argument's type. Each switch returns directly from its
 * cases and keeps no state, so calls need no order. The text alone does not tell the enum: both
 * BleState::off and BleAdapterState::off give "off".
 */
#include "bluetooth/ble_controllers/BLETypes.h"

QString toString(MidiSetupStatus s) {
    switch (s) {
        case MidiSetupStatus::bluetoothOff:
            return QStringLiteral("bluetoothOff");
        case MidiSetupStatus::deviceIdle:
            return QStringLiteral("deviceIdle");
        case MidiSetupStatus::deviceSearching:
            return QStringLiteral("deviceSearching");
        case MidiSetupStatus::deviceFound:
            return QStringLiteral("deviceFound");
        case MidiSetupStatus::deviceConnecting:
            return QStringLiteral("deviceConnecting");
        case MidiSetupStatus::deviceConnected:
            return QStringLiteral("deviceConnected");
        case MidiSetupStatus::deviceDisconnected:
            return QStringLiteral("deviceDisconnected");
        case MidiSetupStatus::unknown:
            return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default label above, a compiler that checks enum switches can point out a newly added status
    // that has no case.
    return QStringLiteral("unknown");
}

QString toString(BleState s) {
    switch (s) {
        case BleState::unknown:
            return QStringLiteral("unknown");
        case BleState::on:
            return QStringLiteral("on");
        case BleState::off:
            return QStringLiteral("off");
    }
    return QStringLiteral("unknown");
}

QString toString(BleDeviceState s) {
    switch (s) {
        case BleDeviceState::connected:
            return QStringLiteral("connected");
        case BleDeviceState::connecting:
            return QStringLiteral("connecting");
        case BleDeviceState::disconnected:
            return QStringLiteral("disconnected");
        case BleDeviceState::disconnecting:
            return QStringLiteral("disconnecting");
    }
    // This enum has no unknown value, so an out-of-range one, say 7 cast to BleDeviceState, reads
    // as "disconnected".
    return QStringLiteral("disconnected");
}

QString toString(BleAdapterState s) {
    switch (s) {
        case BleAdapterState::unknown:
            return QStringLiteral("unknown");
        case BleAdapterState::unavailable:
            return QStringLiteral("unavailable");
        case BleAdapterState::unauthorized:
            return QStringLiteral("unauthorized");
        case BleAdapterState::turningOn:
            return QStringLiteral("turningOn");
        case BleAdapterState::on:
            return QStringLiteral("on");
        case BleAdapterState::turningOff:
            return QStringLiteral("turningOff");
        case BleAdapterState::off:
            return QStringLiteral("off");
    }
    // An out-of-range value gives the same text as BleAdapterState::unknown, so the two cannot be
    // told apart in the result.
    return QStringLiteral("unknown");
}
