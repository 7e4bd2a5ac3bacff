/*
 * Hands out formatter objects through accessors that each hold a function-local static pointer.
 * The first call to an accessor builds its object and later calls return the same pointer, so
 * callers may keep it for the life of the program. C++ runs such an initialization once even when
 * two threads arrive together. Since nothing deletes the objects, the order of destruction at exit
 * cannot leave a caller with a dangling pointer.
 */
#include "bluetooth/devices/value_formatters/ValueFormatters.h"

const PercentageFormatter* ValueFormatters::percentage() {
    static const auto* instance = new PercentageFormatter();
    return instance;
}

const PercentageFormatterMPPro* ValueFormatters::percentageMPPro() {
    // Not interchangeable with percentage(): 50 % is sent as 50 here but as 63 there.
    static const auto* instance = new PercentageFormatterMPPro();
    return instance;
}

const DecibelFormatterMP2* ValueFormatters::decibelMP2() {
    static const auto* instance = new DecibelFormatterMP2();
    return instance;
}

const DecibelFormatterMPPro* ValueFormatters::decibelMPPro() {
    static const auto* instance = new DecibelFormatterMPPro();
    return instance;
}

const DecibelFormatterEQ* ValueFormatters::decibelEQ() {
    static const auto* instance = new DecibelFormatterEQ();
    return instance;
}

const LowFrequencyFormatter* ValueFormatters::lowFreqFormatter() {
    static const auto* instance = new LowFrequencyFormatter();
    return instance;
}

const HighFrequencyFormatter* ValueFormatters::highFreqFormatter() {
    static const auto* instance = new HighFrequencyFormatter();
    return instance;
}

const TempoFormatter* ValueFormatters::tempo() {
    // An object of the base class itself, so delayMsTable() gives the base curve and positions are
    // sent over 0..127.
    static const auto* instance = new TempoFormatter();
    return instance;
}

const TempoFormatterPro* ValueFormatters::tempoPro() {
    // Sends the position as 0..100. The tape echo, analog and mod kinds below inherit that scaling
    // and replace only the curve.
    static const auto* instance = new TempoFormatterPro();
    return instance;
}

const TempoFormatterProTapeEcho* ValueFormatters::tempoProTapeEcho() {
    static const auto* instance = new TempoFormatterProTapeEcho();
    return instance;
}

const TempoFormatterProAnalog* ValueFormatters::tempoProAnalog() {
    static const auto* instance = new TempoFormatterProAnalog();
    return instance;
}

const TempoFormatterProMod* ValueFormatters::tempoProMod() {
    static const auto* instance = new TempoFormatterProMod();
    return instance;
}

const BrightModeFormatter* ValueFormatters::brightMode() {
    static const auto* instance = new BrightModeFormatter();
    return instance;
}

const BrightModeFormatterMPPro* ValueFormatters::brightModePro() {
    static const auto* instance = new BrightModeFormatterMPPro();
    return instance;
}

const BoostModeFormatter* ValueFormatters::boostMode() {
    static const auto* instance = new BoostModeFormatter();
    return instance;
}

const BoostModeFormatterMPPro* ValueFormatters::boostModePro() {
    static const auto* instance = new BoostModeFormatterMPPro();
    return instance;
}

const VibeModeFormatter* ValueFormatters::vibeMode() {
    static const auto* instance = new VibeModeFormatter();
    return instance;
}

const VibeModeFormatterPro* ValueFormatters::vibeModePro() {
    static const auto* instance = new VibeModeFormatterPro();
    return instance;
}

const ContourModeFormatter* ValueFormatters::contourMode() {
    static const auto* instance = new ContourModeFormatter();
    return instance;
}

const SCFModeFormatter* ValueFormatters::scfMode() {
    // Its midi values are 0, 1 and 2, whereas touchWahFormatter() spreads its settings over the
    // range in steps of 32; the raw value of one switch means nothing to another.
    static const auto* instance = new SCFModeFormatter();
    return instance;
}

const TouchWahModeFormatter* ValueFormatters::touchWahFormatter() {
    static const auto* instance = new TouchWahModeFormatter();
    return instance;
}

const TouchWahModeFormatterLiteMk2* ValueFormatters::touchWahFormatterLiteMk2() {
    static const auto* instance = new TouchWahModeFormatterLiteMk2();
    return instance;
}

const TouchWahDirectionFormatterPro* ValueFormatters::touchWahDirectionFormatterPro() {
    static const auto* instance = new TouchWahDirectionFormatterPro();
    return instance;
}
