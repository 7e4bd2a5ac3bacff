/*
 * Runs edits and keeps them as steps that can be undone and redone. A new step is run as it enters
 * _history; undo() moves the last one to the front of _redo and redo() moves it back, so the two
 * lists together stay in time order. The before and after comparison uses the same two calls and
 * counts, in _compared, how many steps at the front of _redo it took.
 */
#include "bluetooth/devices/presets/ChangeStack.h"

void ChangeStack::runExecute(const Step& step) {
    for (const PresetChange& c : step)
        if (c.execute) c.execute();
}

void ChangeStack::runUndo(const Step& step) {
    for (const PresetChange& c : step)
        if (c.undo) c.undo();
}

void ChangeStack::add(PresetChange change) {
    addGroup({std::move(change)});
}

void ChangeStack::addGroup(std::vector<PresetChange> changes) {
    if (changes.empty()) return;
    _openKey = nullptr;
    // Must come before the redo list is emptied, because the compared steps live there.
    if (_compared > 0) keepCompared();
    _redo.clear();
    _history.push_back(std::move(changes));
    // Run from a copy: an action that clears the stack must not pull the step away
    // from under us.
    const Step step = _history.back();
    runExecute(step);
}

void ChangeStack::addMerging(PresetChange change, const void* key) {
    if (key && key == _openKey && !_history.empty() && _history.back().size() == 1) {
        // The undo stays as the first change set it: a drag from 50 to 60 to 70 leaves one step
        // that does 70 and undoes to 50.
        _history.back().front().execute = change.execute;
        if (change.execute) change.execute();
        return;
    }
    addGroup({std::move(change)});
    // Set last, since addGroup() closes any open step.
    _openKey = key;
}

void ChangeStack::keepCompared() {
    const std::vector<Step> taken(_redo.begin(), _redo.begin() + std::ptrdiff_t(_compared));
    _compared = 0;
    for (const Step& step : taken) _history.push_back(step);
    // The state shown is the one before them: this step goes there (as the comparison
    // did, the newest step first) and its undo brings them back.
    PresetChange toBefore;
    toBefore.execute = [taken] {
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) runUndo(*it);
    };
    toBefore.undo = [taken] {
        for (const Step& step : taken) runExecute(step);
    };
    // Appended without running, as the state before is already shown. With A and B compared and C
    // added, the history becomes A, B, this step, C.
    _history.push_back({std::move(toBefore)});
}

void ChangeStack::showBefore() {
    if (_compared > 0 || _history.empty()) return;
    const size_t steps = _history.size();
    while (undo()) {
    }
    // Set after the loop, because each successful undo() resets it to 0.
    _compared = steps;
}

void ChangeStack::showAfter() {
    const size_t steps = _compared;
    _compared = 0;
    for (size_t i = 0; i < steps && redo(); ++i) {
    }
}

bool ChangeStack::undo() {
    _openKey = nullptr;
    if (_history.empty()) return false;
    _compared = 0;
    Step step = std::move(_history.back());
    _history.pop_back();
    _redo.push_front(step);
    runUndo(step);
    return true;
}

bool ChangeStack::redo() {
    _openKey = nullptr;
    if (_redo.empty()) return false;
    _compared = 0;
    Step step = std::move(_redo.front());
    _redo.pop_front();
    _history.push_back(step);
    runExecute(step);
    return true;
}

void ChangeStack::clear() {
    _openKey = nullptr;
    _compared = 0;
    _history.clear();
    _redo.clear();
}
