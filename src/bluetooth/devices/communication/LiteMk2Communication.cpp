#include "bluetooth/devices/communication/LiteMk2Communication.h"

void LiteMk2Communication::performNextConnectionStep() {
    switch (connectionStep()) {
        case 0:
            resetReceptionCounters();
            send(requestPresetByIndex(0));
            break;
        case 1:
            send(requestCurrentChannel());
            break;
        case 2:
            send(requestIRName(firstUserCabinet));
            break;
        default:
            break;
    }
}
