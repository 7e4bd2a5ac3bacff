#pragma once

#include <vector>

#include "audio/models/AutomationEvent.h"

// The events of one track: the preset in force from the start, and the listed preset
// and loop events in time order.
class TrackAutomation {
public:
    TrackAutomation()
        : initialEvent(std::make_shared<AutomationEvent>(0, AutomationEventType::preset)) {}

    AutomationEventPtr initialEvent;
    std::vector<AutomationEventPtr> events;

    // Earliest first; events of equal time keep their order.
    void sortEvents();

    // Element 0 is the initial event, then the listed events in list order.
    Json toJson() const;
    // Reads an "events" array; an empty array leaves the fresh automation. On a
    // malformed event nothing changes, the result is false and error says why.
    bool readJson(const Json& events, std::string* error = nullptr);
    // Each event takes the library's preset for its uuid (see AutomationEvent).
    void linkPresets();
};
