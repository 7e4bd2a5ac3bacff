/*
 * Runs the callbacks for a tab change, skipping an index outside 0 to 4 and a callback left empty.
 */
#include "UI/mainTabs/TabVisibilityController.h"

void TabVisibilityController::onTabChanged(int oldIndex, int newIndex) {
    if (oldIndex >= 0 && oldIndex < tabCount) {
        if (auto& f = eventHandlers[size_t(oldIndex)].onDeselect) f();
    }
    if (newIndex >= 0 && newIndex < tabCount) {
        if (auto& f = eventHandlers[size_t(newIndex)].onSelect) f();
    }
}
