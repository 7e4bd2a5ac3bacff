#pragma once

#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/features/LooperData.h"

class NuxDevice;
class PlugProCommunication;

// The looper of the models that speak the Rodu Vod protocol and have one, over the
// looper record of the model's own record type.
class PlugProLooper : public Looper {
public:
    void looperRecordPlay() override;
    void looperStop() override;
    void looperClear() override;
    void looperUndoRedo() override;
    void looperNrAr(bool autoRecord) override;
    void looperLevel(int level) override;
    void requestLooperSettings() override;
    LooperDataStream& getLooperDataStream() override { return _looperStream; }
    void notifyLooperListeners() override;
    int loopState() const override { return _looper.loopState; }
    double loopLevel() const override { return _looper.loopLevel; }
    int loopRecordMode() const override { return _looper.loopRecordMode; }

protected:
    // The record belongs to the model and lives as long as it.
    PlugProLooper(NuxDevice& model, LooperData& record) : _model(model), _looper(record) {}

private:
    PlugProCommunication& looperCommunication();

    NuxDevice& _model;
    LooperData& _looper;
    LooperDataStream _looperStream;
};
