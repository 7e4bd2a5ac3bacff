/*
 * Gives the placeholder two percentage parameters, on payload bytes 12 and 13, each starting at
 * 50.
 */
#include "bluetooth/devices/effects/plug_pro/WahDummyPro.h"

namespace plug_pro {

WahDummyPro::WahDummyPro() : Processor(QStringLiteral("Wah")) {
    addParameter("Param1", "param1", ValueFormatters::percentageMPPro(), 12, 0, 50);
    addParameter("Param2", "param2", ValueFormatters::percentageMPPro(), 13, 0, 50);
}

}  // namespace plug_pro
