#pragma once

#include <array>

#include "UI/mainTabs/TabVisibilityEventHandler.h"

// Tells the tab pages when they are shown and hidden: one handler per tab index.
class TabVisibilityController {
public:
    static constexpr int tabCount = 5;

    // The handler of the Presets tab (index 1), the only page that listens.
    TabVisibilityEventHandler& getEventHandler() { return eventHandlers[1]; }

    // Deselect of the old tab, then select of the new one. The indexes are not
    // compared: choosing the tab already shown calls both of its callbacks.
    void onTabChanged(int oldIndex, int newIndex);

    std::array<TabVisibilityEventHandler, tabCount> eventHandlers;
};
