#pragma once

#include <QObject>

#include "bluetooth/devices/NuxFXID.h"
#include "bluetooth/devices/ProcessorInfo.h"
#include "bluetooth/devices/effects/Parameter.h"

// An amplifier model as its channel presets see it: the per-model values a preset
// reads, the two sends a preset triggers, and the four change streams into which a
// preset pushes its announced edits (the device control is their one listener).
class NuxDevice : public QObject {
    Q_OBJECT
public:
    explicit NuxDevice(QObject* parent = nullptr) : QObject(parent) {}

    // Number of effect slots of a channel preset.
    virtual int effectsChainLength() const = 0;
    virtual int amplifierSlotIndex() const = 0;
    // The two header bytes of the model's QR texts, and which headers it can load.
    virtual int deviceQRId() const = 0;
    virtual int deviceQRVersion() const = 0;
    virtual bool checkQRValid(int deviceId, int version) const = 0;
    // The slot descriptor of an identifier; nullptr when the model has none.
    virtual const ProcessorInfo* getProcessorInfoByFXID(NuxFXID id) const = 0;

    // Sends the whole preset of the current channel (nothing while no amplifier is
    // connected).
    virtual void sendFullPresetSettings() = 0;
    // Sends the current channel's volume, 0..100 as the amplifier takes it.
    virtual void sendChannelVolume(int value) = 0;

Q_SIGNALS:
    // A parameter whose value was changed by an edit.
    void parameterChanged(Parameter* parameter);
    // A slot whose selected effect was changed by an edit.
    void effectChanged(int slot);
    // A slot switched on or off by an edit.
    void effectSwitched(int slot);
    // A slot move on the effect chain (the target position).
    void slotSwapped(int position);
};
