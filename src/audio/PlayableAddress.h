#pragma once

#include <QString>

#include "utilities/Async.h"

// The addresses the player and the waveform decoder open: file, http and https URLs,
// and absolute paths, which become file URLs. Anything else is refused with a text
// that says why, so a stored path can never pick some other GStreamer source.
namespace playable_address {

Result<QString> toUri(const QString& address);

}  // namespace playable_address
