/*
 * Sends the request that opens each of three connection steps; the inherited reply handlers finish
 * them, which works because the mk2 step values equal the first three pro ones.
 */
#include "bluetooth/devices/communication/LiteMk2Communication.h"

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/communication/NuxProtocol.h"

void LiteMk2Communication::performNextConnectionStep() {
    switch (connectionStep()) {
        case NuxStep::mk2Presets:
            resetReceptionCounters();
            send(requestPresetByIndex(0));
            break;
        case NuxStep::mk2CurrentChannel:
            send(requestCurrentChannel());
            break;
        case NuxStep::mk2IRNames:
            send(requestIRName(firstUserCabinet));
            break;
        default:
            break;
    }
}
