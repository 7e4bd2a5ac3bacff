/*
 * Turns looper operations into protocol commands. Record, stop, clear and undo leave the local
 * record alone, whereas the mode and level setters update it before sending. Listeners are told
 * only through notifyLooperListeners, which no command here calls.
 */
#include "bluetooth/devices/PlugProLooper.h"

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/communication/PlugProCommunication.h"

// The cast is unchecked: a model with this looper must use PlugProCommunication.
PlugProCommunication& PlugProLooper::looperCommunication() {
    return static_cast<PlugProCommunication&>(_model.communication());
}

void PlugProLooper::looperRecordPlay() {
    looperCommunication().looperRecord();
}
void PlugProLooper::looperStop() {
    looperCommunication().looperStop();
}
void PlugProLooper::looperClear() {
    looperCommunication().looperClear();
}
void PlugProLooper::looperUndoRedo() {
    looperCommunication().looperUndoRedo();
}

// The record mode and the level are kept at once; the looper state waits for the
// amplifier's answer.
void PlugProLooper::looperNrAr(bool autoRecord) {
    // Stored as a number: 1 for auto record, 0 for normal.
    _looper.loopRecordMode = autoRecord ? 1 : 0;
    looperCommunication().looperNrAr(autoRecord);
}

void PlugProLooper::looperLevel(int level) {
    _looper.loopLevel = level;
    looperCommunication().looperVolume(level);
}

void PlugProLooper::requestLooperSettings() {
    looperCommunication().requestLooperSettings();
}

// Call this after the record has been updated, since listeners receive a pointer to it rather than
// a copy.
void PlugProLooper::notifyLooperListeners() {
    Q_EMIT _looperStream.looperData(&_looper);
}
