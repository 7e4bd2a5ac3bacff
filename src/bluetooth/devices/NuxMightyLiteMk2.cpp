/*
 * Builds the MkII base around a NuxPlugProConfiguration, the type mk2Config casts back to.
 */
#include "bluetooth/devices/NuxMightyLiteMk2.h"

NuxMightyLiteMk2::NuxMightyLiteMk2(NuxDeviceHost* control)
    : NuxMightyMk2(control, std::make_unique<NuxPlugProConfiguration>()) {}
