#pragma once

#include <QString>
#include <array>
#include <map>
#include <vector>

#include "support/SimulatedAmp.h"

// What a Dururo Zaza Dez or Voviva Dovir keeps beyond the common simulation, attached
// to a SimulatedAmp of the Rodu Vod kind: named user cabinets, the effect chain of
// each channel, edits of the current channel (control changes write their payload
// byte), the tuner, the looper, the Bluetooth and speaker EQ groups and the drum tone.
// It also does what the amplifier does by itself: knob turns that change its own
// payload, a chain reordered on the amplifier with its change notice, tuner readings
// and looper state changes.
class SimulatedPlugProAmp {
public:
    struct UserIR {
        bool active = false;
        QString name;
    };
    struct Tuner {
        bool on = false;
        int modeCode = 2;
        int reference = 10;
        bool muted = false;
    };
    struct Looper {
        int level = 50;
        int state = 0;
        int recordMode = 0;
    };
    struct EQGroup {
        std::array<int, 11> bands{};  // 7-bit band values, 50 = 0 dB
        bool invert = false;
        bool mute = false;
    };

    // Installs itself as the amplifier's extra request handler.
    explicit SimulatedPlugProAmp(SimulatedAmp& amp);

    SimulatedAmp& amp() { return _amp; }

    std::array<UserIR, 20> userIRs;
    Tuner tuner;
    Looper looper;
    std::map<int, EQGroup> btEQ, speakerEQ;
    std::vector<int> savedBTEQGroups, savedSpeakerEQGroups;
    int btEQGroup = 0, speakerEQGroup = 0;
    int drumBass = 50, drumMiddle = 50, drumTreble = 50;
    // Every other setting control change the program sent, by number.
    std::map<int, int> settingControls;

    // The chain stored at bytes 89..97 of a channel's payload.
    std::vector<int> chain(int channel) const;

    // ---- what the amplifier does by itself ------------------------------------------------
    // A knob on the amplifier: its own payload changes, then it reports the control change.
    void knob(int cc, int value);
    // The chain reordered on the amplifier: stored, then announced with a change notice.
    void reorderOnDevice(const std::vector<int>& chain);
    // The drum machine changed on the amplifier: announced with a change notice.
    void drumsChangedOnDevice();
    // A tuner reading: note, string and pitch control changes.
    void tunerReading(int note, int string, int pitch);
    // The looper moves to a new state byte and reports it.
    void looperStateOnDevice(int stateByte);

    // The payload byte an edit control change writes; -1 when it writes none.
    static int payloadByteOfControl(int cc);

private:
    bool handle(const QByteArray& p);
    bool onControl(int cc, int value);
    static std::vector<int> encodeName(const QString& name);

    SimulatedAmp& _amp;
};
