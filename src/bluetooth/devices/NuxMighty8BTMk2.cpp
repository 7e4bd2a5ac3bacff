/*
 * Builds the MkII base with a record that has looper data, then hands that data to the looper.
 */
#include "bluetooth/devices/NuxMighty8BTMk2.h"

// NuxMightyMk2 is the first base, so the record exists before config() is cast and its looperData
// passed on. The cast holds because the record made here has exactly that type.
NuxMighty8BTMk2::NuxMighty8BTMk2(NuxDeviceHost* control)
    : NuxMightyMk2(control, std::make_unique<NuxMighty8BT2Configuration>()),
      PlugProLooper(*this, static_cast<NuxMighty8BT2Configuration&>(config()).looperData) {}
