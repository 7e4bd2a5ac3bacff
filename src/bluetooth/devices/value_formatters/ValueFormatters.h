/*
 * Gathers the formatter kinds behind static accessors, so that code describing a parameter can
 * name its conversion and hold a plain pointer to it. The objects are shared and const: a caller
 * must not delete them, and may use one pointer for many parameters because the formatters keep no
 * state. The accessors return the concrete classes, which convert implicitly to their base class.
 */
#pragma once

#include "bluetooth/devices/value_formatters/BoostModeFormatter.h"
#include "bluetooth/devices/value_formatters/BoostModeFormatterMPPro.h"
#include "bluetooth/devices/value_formatters/BrightModeFormatter.h"
#include "bluetooth/devices/value_formatters/BrightModeFormatterMPPro.h"
#include "bluetooth/devices/value_formatters/ContourModeFormatter.h"
#include "bluetooth/devices/value_formatters/DecibelFormatterEQ.h"
#include "bluetooth/devices/value_formatters/DecibelFormatterMP2.h"
#include "bluetooth/devices/value_formatters/DecibelFormatterMPPro.h"
#include "bluetooth/devices/value_formatters/HighFrequencyFormatter.h"
#include "bluetooth/devices/value_formatters/LowFrequencyFormatter.h"
#include "bluetooth/devices/value_formatters/PercentageFormatter.h"
#include "bluetooth/devices/value_formatters/PercentageFormatterMPPro.h"
#include "bluetooth/devices/value_formatters/SCFModeFormatter.h"
#include "bluetooth/devices/value_formatters/TempoFormatter.h"
#include "bluetooth/devices/value_formatters/TempoFormatterPro.h"
#include "bluetooth/devices/value_formatters/TempoFormatterProAnalog.h"
#include "bluetooth/devices/value_formatters/TempoFormatterProMod.h"
#include "bluetooth/devices/value_formatters/TempoFormatterProTapeEcho.h"
#include "bluetooth/devices/value_formatters/TouchWahDirectionFormatterPro.h"
#include "bluetooth/devices/value_formatters/TouchWahModeFormatter.h"
#include "bluetooth/devices/value_formatters/TouchWahModeFormatterLiteMk2.h"
#include "bluetooth/devices/value_formatters/VibeModeFormatter.h"
#include "bluetooth/devices/value_formatters/VibeModeFormatterPro.h"

// One shared instance of every formatter kind, created on first use and never destroyed.
// Catalogs name them as in ValueFormatters::percentageMPPro().
class ValueFormatters {
public:
    static const PercentageFormatter* percentage();
    static const PercentageFormatterMPPro* percentageMPPro();
    static const DecibelFormatterMP2* decibelMP2();
    static const DecibelFormatterMPPro* decibelMPPro();
    static const DecibelFormatterEQ* decibelEQ();
    // Takes values in hertz, 20..300, whereas highFreqFormatter() takes a position 0..100 and uses
    // hertz only for labels and typed input.
    static const LowFrequencyFormatter* lowFreqFormatter();
    static const HighFrequencyFormatter* highFreqFormatter();
    // Scales positions to 0..127, while the tempoPro kinds send 0..100. Mixing them up shifts the
    // delay: position 100 would go out as 127 instead of 100.
    static const TempoFormatter* tempo();
    static const TempoFormatterPro* tempoPro();
    static const TempoFormatterProTapeEcho* tempoProTapeEcho();
    static const TempoFormatterProAnalog* tempoProAnalog();
    static const TempoFormatterProMod* tempoProMod();
    static const BrightModeFormatter* brightMode();
    static const BrightModeFormatterMPPro* brightModePro();
    static const BoostModeFormatter* boostMode();
    static const BoostModeFormatterMPPro* boostModePro();
    // A switch kind: its value is the raw midi value, here 0 or 127, and not an index into the
    // labels.
    static const VibeModeFormatter* vibeMode();
    static const VibeModeFormatterPro* vibeModePro();
    static const ContourModeFormatter* contourMode();
    static const SCFModeFormatter* scfMode();
    static const TouchWahModeFormatter* touchWahFormatter();
    static const TouchWahModeFormatterLiteMk2* touchWahFormatterLiteMk2();
    static const TouchWahDirectionFormatterPro* touchWahDirectionFormatterPro();

    // No object can be made: the class only groups static functions, and the shared instances live
    // inside those.
    ValueFormatters() = delete;
};
