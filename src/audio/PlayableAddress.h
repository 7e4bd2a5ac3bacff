#pragma once

#include <QString>

class QUrl;

#include "utilities/Async.h"

// The addresses the player and the waveform decoder open: file, http and https URLs,
// and absolute paths, which become file URLs. Anything else is refused with a text
// that says why, so a stored path can never pick some other GStreamer source.
namespace playable_address {

Result<QString> toUri(const QString& address);

// A valid http or https URL with a host: the only remote addresses the program opens.
bool isWebUrl(const QUrl& url);

}  // namespace playable_address
