#pragma once

#include <QString>

// The keys of "prefs.json", the complete set the program reads and writes. The file
// outlives every version of the program, so a key is never renamed here.
namespace PrefKeys {

// bool: keep the screen awake.
inline const QString screenAlwaysOn = QStringLiteral("screenAlwaysOn");
// text: product id of the selected amplifier model.
inline const QString device = QStringLiteral("device");
// int: firmware version index of the selected model.
inline const QString deviceVersion = QStringLiteral("deviceVersion");
// real 0..100: the master volume kept for models that emulate one.
inline const QString volume = QStringLiteral("volume");
// int: 0 = delay times in beats per minute, 1 = in seconds.
inline const QString timeUnit = QStringLiteral("timeUnit");
// int 0/1: hide library presets made for other models.
inline const QString hideNotApplicablePresets = QStringLiteral("hideNotApplicablePresets");
// int 0/1: choosing an amplifier also chooses its cabinet.
inline const QString changeCabs = QStringLiteral("changeCabs");
// int, milliseconds: Bluetooth audio latency found by calibration.
inline const QString audioLatency = QStringLiteral("audioLatency");
// int: non-zero shows the online track sources.
inline const QString hiddenSources = QStringLiteral("hiddenSources");
// real: gain of the setlist player.
inline const QString jamTracksGain = QStringLiteral("jamTracksGain");
// object: product id -> (cabinet index as decimal text -> user's name).
inline constexpr const char* customCabinets = "customCabinets";
// The tempo trainer's settings.
inline const QString trainerTempoMin = QStringLiteral("trainerTempoMin");
inline const QString trainerTempoMax = QStringLiteral("trainerTempoMax");
inline const QString trainerStep = QStringLiteral("trainerStep");
inline const QString trainerChangeMode = QStringLiteral("trainerChangeMode");
inline const QString trainerChangeUnits = QStringLiteral("trainerChangeUnits");

}  // namespace PrefKeys
