/*
 * Gives every cabinet its level and two cut filters on consecutive payload bytes, 78 to 80, and
 * CCs, 68 to 70; user slots reuse that constructor and add their own index.
 */
#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"

namespace plug_pro {

CabinetPro::CabinetPro(QString cabName, bool isSeparator, QString category)
    : PlugProSlot(std::move(cabName), isSeparator, std::move(category)) {
    using H = ControllerHandleId;
    addParameter("Level", "level", ValueFormatters::decibelMPPro(), 78, 68, 0, false, "Level",
                 H::cabLevel);
    addParameter("Low Cut", "lowcut", ValueFormatters::lowFreqFormatter(), 79, 69, 20, false,
                 "Low Cut", H::cabLoCut);
    addParameter("High Cut", "hicut", ValueFormatters::highFreqFormatter(), 80, 70, 100, false,
                 "High Cut", H::cabHiCut);
}

// The base is built first, so _nuxIndex is not yet set while the parameters are added.
UserCab::UserCab(int nuxIndex, bool isSeparator, QString category)
    : CabinetPro(QStringLiteral("..."), isSeparator, std::move(category)), _nuxIndex(nuxIndex) {}

}  // namespace plug_pro
