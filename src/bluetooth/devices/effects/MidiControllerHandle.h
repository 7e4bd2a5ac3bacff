#pragma once

#include <QString>

#include "bluetooth/devices/effects/ControllerHandleId.h"

// A hotkey target: a label shown in the hotkey pages (empty for slot targets) and the
// id the hotkey system compares.
struct MidiControllerHandle {
    QString label;
    ControllerHandleId id = ControllerHandleId::unknown;

    // A slot target, such as gateToggle.
    static MidiControllerHandle slot(ControllerHandleId id) { return {QString(), id}; }

    bool operator==(const MidiControllerHandle& o) const { return id == o.id && label == o.label; }
};
