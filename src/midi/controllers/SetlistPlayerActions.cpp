#include "midi/controllers/SetlistPlayerActions.h"

namespace {
SetlistPlayerActions* g_player = nullptr;
TempoTrainerActions* g_trainer = nullptr;
}  // namespace

SetlistPlayerActions& SetlistPlayerActions::instance() {
    static SetlistPlayerActions idle;
    return g_player ? *g_player : idle;
}

void SetlistPlayerActions::setInstance(SetlistPlayerActions* player) {
    g_player = player;
}

TempoTrainerActions& TempoTrainerActions::instance() {
    static TempoTrainerActions idle;
    return g_trainer ? *g_trainer : idle;
}

void TempoTrainerActions::setInstance(TempoTrainerActions* trainer) {
    g_trainer = trainer;
}
