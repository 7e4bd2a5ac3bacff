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
    _redo.clear();
    _history.push_back(std::move(changes));
    // Run from a copy: an action that clears the stack must not pull the step away
    // from under us.
    const Step step = _history.back();
    runExecute(step);
}

void ChangeStack::addMerging(PresetChange change, const void* key) {
    if (key && key == _openKey && !_history.empty() && _history.back().size() == 1) {
        _history.back().front().execute = change.execute;
        if (change.execute) change.execute();
        return;
    }
    addGroup({std::move(change)});
    _openKey = key;
}

bool ChangeStack::undo() {
    _openKey = nullptr;
    if (_history.empty()) return false;
    Step step = std::move(_history.back());
    _history.pop_back();
    _redo.push_front(step);
    runUndo(step);
    return true;
}

bool ChangeStack::redo() {
    _openKey = nullptr;
    if (_redo.empty()) return false;
    Step step = std::move(_redo.front());
    _redo.pop_front();
    _history.push_back(step);
    runExecute(step);
    return true;
}

void ChangeStack::clear() {
    _openKey = nullptr;
    _history.clear();
    _redo.clear();
}
