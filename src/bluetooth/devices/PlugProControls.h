#pragma once

#include "bluetooth/devices/NuxPlugProConfiguration.h"
#include "bluetooth/devices/features/DrumsTone.h"
#include "bluetooth/devices/features/Tuner.h"
#include "bluetooth/devices/features/TunerData.h"

class NuxDevice;
class PlugProCommunication;

// The tuner, drum tone and USB audio controls of every model that speaks the Rodu Vod
// protocol. The models keep these values in records of different types that name the
// fields alike, so the controls hold the fields of the model's own record. A record that
// is no NuxPlugProConfiguration keeps no USB values: the USB setters then only send.
class PlugProControls : public Tuner, public DrumsTone {
public:
    // ---- Tuner ---------------------------------------------------------------------------
    void tunerEnable(bool on) override;
    void tunerMute(bool muted) override;
    void tunerSetMode(TunerMode mode) override;
    void tunerSetReferencePitch(int value) override;
    void tunerRequestSettings() override;
    TunerDataStream& getTunerDataStream() override { return _tunerStream; }
    void notifyTunerListeners() override;

    // ---- DrumsTone -----------------------------------------------------------------------
    void setDrumsTone(DrumsToneControl control, double value, bool send) override;
    double drumsBass() const override { return _drumsBass; }
    double drumsMiddle() const override { return _drumsMiddle; }
    double drumsTreble() const override { return _drumsTreble; }

    // ---- USB audio: stored first where the record keeps it, then sent ---------------------
    void setUsbMode(int mode);
    void setUsbRecordingVol(int v);
    void setUsbPlaybackVol(int v);
    void setUsbDryWetVol(int v);

protected:
    // The record belongs to the model and lives as long as it.
    template <class Record>
    PlugProControls(NuxDevice& model, Record& record)
        : _model(model),
          _tuner(record.tunerData),
          _drumsBass(record.drumsBass),
          _drumsMiddle(record.drumsMiddle),
          _drumsTreble(record.drumsTreble),
          _usb(usbRecord(record)) {}

private:
    static NuxPlugProConfiguration* usbRecord(NuxPlugProConfiguration& record) { return &record; }
    static NuxPlugProConfiguration* usbRecord(NuxDeviceConfiguration&) { return nullptr; }
    // The setters that store a tuner value end here: send the whole settings, announce.
    void tunerSettingsChanged();
    PlugProCommunication& proCommunication();

    NuxDevice& _model;
    TunerData& _tuner;
    double& _drumsBass;
    double& _drumsMiddle;
    double& _drumsTreble;
    NuxPlugProConfiguration* _usb;
    TunerDataStream _tunerStream;
};
