#pragma once

#include "bluetooth/devices/effects/lite/Tremolo.h"

namespace mighty_8bt {

// The Roduvi 8DU's modulation models are the Voveri Dedu ZU's, to the byte.
using Tremolo = lite::Tremolo;

}  // namespace mighty_8bt
