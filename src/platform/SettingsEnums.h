#pragma once

// Enumerations of the settings pages whose index is stored as a preference.

// Unit of delay-time labels and manual entry; the index is "timeUnit".
enum class TimeUnit { BPM = 0, Seconds = 1 };

// What the tempo trainer counts between steps; the index is "trainerChangeMode".
enum class TempoChangeMode { beat = 0, time = 1 };
