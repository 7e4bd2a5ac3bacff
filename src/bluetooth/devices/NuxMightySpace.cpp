/*
 * Creates the extended record, passes it to the base model, then binds the looper to the
 * looperData inside it, which needs the base to be built first.
 */
#include "bluetooth/devices/NuxMightySpace.h"

NuxMightySpace::NuxMightySpace(NuxDeviceHost* control)
    : NuxMightyPlugPro(control, std::make_unique<NuxMightySpaceConfiguration>()),
      PlugProLooper(*this, static_cast<NuxMightySpaceConfiguration&>(config()).looperData) {}
