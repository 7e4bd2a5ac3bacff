#pragma once

#include "bluetooth/devices/features/LooperDataStream.h"

// The looper of the models that have one (Voviva Dovir, Radozi 8VE ZeVU).
class Looper {
public:
    virtual ~Looper() = default;

    virtual void looperRecordPlay() = 0;
    virtual void looperStop() = 0;
    virtual void looperClear() = 0;
    virtual void looperUndoRedo() = 0;
    // Stores the record mode (1 automatic, 0 normal) and sends it.
    virtual void looperNrAr(bool autoRecord) = 0;
    // Stores the playback level and sends it.
    virtual void looperLevel(int level) = 0;
    virtual void requestLooperSettings() = 0;
    virtual LooperDataStream& getLooperDataStream() = 0;
    // Adds the model's looper record to the stream (called by the protocol after every
    // looper reply).
    virtual void notifyLooperListeners() = 0;

    virtual int loopState() const = 0;
    virtual double loopLevel() const = 0;
    virtual int loopRecordMode() const = 0;
};
