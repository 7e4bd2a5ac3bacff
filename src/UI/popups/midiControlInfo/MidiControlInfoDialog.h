#pragma once

#include <vector>

#include "UI/popups/AppDialog.h"
#include "bluetooth/devices/effects/ControllerHandleId.h"

class Processor;

// "Control Info": for a parameter hotkey, which parameter of each effect of the slot it
// would set, or "N/A" where an effect has none.
class MidiControlInfoDialog : public AppDialog {
    Q_OBJECT
public:
    static MidiControlInfoDialog* buildDialog(QWidget* context,
                                              const std::vector<Processor*>& effects,
                                              ControllerHandleId id);

    // The rows shown: effect name and parameter name, in list order.
    const std::vector<std::pair<QString, QString>>& rows() const { return _rows; }

private:
    MidiControlInfoDialog(QWidget* parent, const std::vector<Processor*>& effects,
                          ControllerHandleId id);
    std::vector<std::pair<QString, QString>> _rows;
};
