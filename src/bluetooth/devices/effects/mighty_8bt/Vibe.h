#pragma once

#include "bluetooth/devices/effects/lite/Vibe.h"

namespace mighty_8bt {

// The Roduvi 8DU's modulation models are the Voveri Dedu ZU's, to the byte.
using Vibe = lite::Vibe;

}  // namespace mighty_8bt
