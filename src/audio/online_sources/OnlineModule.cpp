/*
 * Looks the online module up by its file and entry names, and reports a failure both to the debug
 * output and to the caller.
 */
#include "audio/online_sources/OnlineModule.h"

#include "platform/RuntimeModules.h"
#include "utilities/DebugPrint.h"

OnlineModule* OnlineModule::load(QString* problem) {
    QString why;
    OnlineModule* m = RuntimeModules::entry<OnlineModule>(
        QStringLiteral(TONEWELL_ONLINE_MODULE_FILE), TONEWELL_ONLINE_MODULE_ENTRY,
        QStringLiteral("Online sources"), &why);
    if (!m) {
        debugPrint(why);
        if (problem) *problem = why;
    }
    return m;
}
