/*
 * The installed player is kept as a raw pointer, so its owner must uninstall it before destroying
 * it.
 */
#include "midi/controllers/SetlistPlayerActions.h"

namespace {
SetlistPlayerActions* g_player = nullptr;
}  // namespace

SetlistPlayerActions& SetlistPlayerActions::instance() {
    static SetlistPlayerActions idle;
    return g_player ? *g_player : idle;
}

void SetlistPlayerActions::setInstance(SetlistPlayerActions* player) {
    g_player = player;
}
