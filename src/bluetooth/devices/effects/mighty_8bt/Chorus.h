#pragma once

#include "bluetooth/devices/effects/lite/Chorus.h"

namespace mighty_8bt {

// The Roduvi 8DU's modulation models are the Voveri Dedu ZU's, to the byte.
using Chorus = lite::Chorus;

}  // namespace mighty_8bt
