#include "bluetooth/devices/NuxMightySpace.h"

NuxMightySpace::NuxMightySpace(NuxDeviceControl* control)
    : NuxMightyPlugPro(control, std::make_unique<NuxMightySpaceConfiguration>()) {}
