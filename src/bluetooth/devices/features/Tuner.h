#pragma once

#include "bluetooth/devices/features/TunerDataStream.h"
#include "bluetooth/devices/features/TunerMode.h"

// The tuner of the models that have one. Screens and hotkeys test the current model
// for it (dynamic_cast) and never build tuner messages themselves.
class Tuner {
public:
    virtual ~Tuner() = default;

    // Switches the amplifier's tuner on or off; nothing is stored.
    virtual void tunerEnable(bool on) = 0;
    // The three setters store the value in the tuner record, send the whole tuner
    // settings with the tuner on, and announce the record.
    virtual void tunerMute(bool muted) = 0;
    virtual void tunerSetMode(TunerMode mode) = 0;
    virtual void tunerSetReferencePitch(int value) = 0;
    // Asks the amplifier for its tuner settings.
    virtual void tunerRequestSettings() = 0;
    virtual TunerDataStream& getTunerDataStream() = 0;
    // Adds the model's tuner record to the stream (also called by the protocol when
    // tuner data arrive).
    virtual void notifyTunerListeners() = 0;
    virtual bool tunerAvailable() const = 0;

    // The control changes on which the amplifier reports the tuner.
    virtual int tunerStateCC() const = 0;
    virtual int tunerNoteCC() const = 0;
    virtual int tunerStringCC() const = 0;
    virtual int tunerPitchCC() const = 0;
};
