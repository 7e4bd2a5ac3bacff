#include "bluetooth/devices/NuxMightySpace.h"

#include "bluetooth/devices/communication/PlugProCommunication.h"

NuxMightySpace::NuxMightySpace(NuxDeviceControl* control)
    : NuxMightyPlugPro(control, std::make_unique<NuxMightySpaceConfiguration>()) {}

PlugProCommunication& NuxMightySpace::comm() {
    return static_cast<PlugProCommunication&>(communication());
}

void NuxMightySpace::looperRecordPlay() {
    comm().looperRecord();
}
void NuxMightySpace::looperStop() {
    comm().looperStop();
}
void NuxMightySpace::looperClear() {
    comm().looperClear();
}
void NuxMightySpace::looperUndoRedo() {
    comm().looperUndoRedo();
}

// The record mode and the level are kept at once; the looper state waits for the
// amplifier's answer.
void NuxMightySpace::looperNrAr(bool autoRecord) {
    spaceConfig().looperData.loopRecordMode = autoRecord ? 1 : 0;
    comm().looperNrAr(autoRecord);
}

void NuxMightySpace::looperLevel(int level) {
    spaceConfig().looperData.loopLevel = level;
    comm().looperVolume(level);
}

void NuxMightySpace::requestLooperSettings() {
    comm().requestLooperSettings();
}

void NuxMightySpace::notifyLooperListeners() {
    Q_EMIT _looperStream.looperData(&spaceConfig().looperData);
}
