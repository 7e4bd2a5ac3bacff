#include "audio/models/TrackAutomation.h"

#include <algorithm>
#include <stdexcept>

void TrackAutomation::sortEvents() {
    std::stable_sort(
        events.begin(), events.end(),
        [](const AutomationEventPtr& a, const AutomationEventPtr& b) { return a->time < b->time; });
}

Json TrackAutomation::toJson() const {
    Json list = Json::array();
    list.push_back(initialEvent->toJson());
    for (const auto& e : events) list.push_back(e->toJson());
    return list;
}

void TrackAutomation::readJson(const Json& list) {
    if (!list.is_array()) throw std::runtime_error("\"events\" is not an array");
    if (list.empty()) return;
    auto initial = AutomationEvent::fromJson(list.at(0));
    std::vector<AutomationEventPtr> read;
    for (size_t i = 1; i < list.size(); ++i) read.push_back(AutomationEvent::fromJson(list.at(i)));
    initialEvent = std::move(initial);
    events = std::move(read);
    // The engine follows the list in order; a hand-edited or foreign file need not be.
    sortEvents();
}
