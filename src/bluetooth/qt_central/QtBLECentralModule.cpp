// The entry point of the Bluetooth module that the program loads when Bluetooth starts.

#include <QtGlobal>

#include "bluetooth/qt_central/QtBLECentral.h"

extern "C" Q_DECL_EXPORT BLECentral* tonewellCreateBleCentral(BLECentralHost* host) {
    return host ? createQtBLECentral(*host).release() : nullptr;
}
