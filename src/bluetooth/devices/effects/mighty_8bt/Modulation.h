#pragma once

#include "bluetooth/devices/effects/lite/Modulation.h"

namespace mighty_8bt {

// The Roduvi 8DU's modulation models are the Voveri Dedu ZU's, to the byte.
using Modulation = lite::Modulation;

}  // namespace mighty_8bt
