/*
 * Converts a track's automation to one JSON list and back, the initial event at element 0 and the
 * timed events after it, and re-sorts the timed ones after reading.
 */
#include "audio/models/TrackAutomation.h"

#include <algorithm>

void TrackAutomation::sortEvents() {
    std::stable_sort(
        events.begin(), events.end(),
        [](const AutomationEventPtr& a, const AutomationEventPtr& b) { return a->time < b->time; });
}

Json TrackAutomation::toJson() const {
    Json list = Json::array();
    // initialEvent must not be null here or in linkPresets(): both dereference it without a check.
    list.push_back(initialEvent->toJson());
    for (const auto& e : events) list.push_back(e->toJson());
    return list;
}

bool TrackAutomation::readJson(const Json& list, std::string* error) {
    if (!list.is_array()) {
        if (error) *error = "\"events\" is not an array";
        return false;
    }
    if (list.empty()) return true;
    auto initial = AutomationEvent::fromJson(list[0], error);
    if (!initial) return false;
    // Events gather in a local list and replace the members only after the last one has parsed, so
    // a bad element 3 of 5 leaves the automation untouched.
    std::vector<AutomationEventPtr> read;
    read.reserve(list.size() - 1);
    for (size_t i = 1; i < list.size(); ++i) {
        auto e = AutomationEvent::fromJson(list[i], error);
        if (!e) return false;
        read.push_back(std::move(e));
    }
    initialEvent = std::move(initial);
    events = std::move(read);
    // The engine follows the list in order; a hand-edited or foreign file need not be.
    sortEvents();
    return true;
}

void TrackAutomation::linkPresets() {
    initialEvent->linkPreset();
    for (const auto& e : events) e->linkPreset();
}
