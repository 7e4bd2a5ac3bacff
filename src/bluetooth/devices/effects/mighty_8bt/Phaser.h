#pragma once

#include "bluetooth/devices/effects/lite/Phaser.h"

namespace mighty_8bt {

// The Roduvi 8DU's modulation models are the Voveri Dedu ZU's, to the byte.
using Phaser = lite::Phaser;

}  // namespace mighty_8bt
