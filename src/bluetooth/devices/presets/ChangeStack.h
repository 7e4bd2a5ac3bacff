#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

// One undoable edit: a do action and an undo action, each carrying what it needs.
struct PresetChange {
    std::function<void()> execute;
    std::function<void()> undo;
};

// The undo history of one channel preset: a list of steps and a redo list. A step is
// one change or a group of changes that is undone and redone as a whole; a group runs
// its changes' actions in the order they were added, both ways. No step limit.
class ChangeStack {
public:
    // Runs the change, appends it as one step and empties the redo list.
    void add(PresetChange change);
    // Runs the changes in order and appends them as one step; empties the redo list.
    void addGroup(std::vector<PresetChange> changes);
    // Undoes the last step and puts it in front of the redo list. Returns false when
    // there was nothing to undo.
    bool undo();
    // Redoes the first redo step and appends it to the history again.
    bool redo();
    void clear();

    // A gesture (a slider drag, a typed value): the first change with a key opens a
    // step; further changes with the same key while it is open run and replace the
    // step's do action, keeping its undo action, which restores the state from before
    // the gesture. commit() closes the step; so do any other add, undo, redo or clear.
    void addMerging(PresetChange change, const void* key);
    void commit() { _openKey = nullptr; }
    bool hasOpenStep() const { return _openKey != nullptr; }

    // Before and after: showBefore() undoes every step of the history and remembers
    // how many it took back; showAfter() redoes exactly those, so steps the user had
    // undone himself stay undone. A change added while the state before is shown keeps
    // every step taken back: they return to the history with one more step that goes
    // from their state to the one shown, and the new change follows it. Undo, redo and
    // clear end the comparison.
    void showBefore();
    void showAfter();
    bool comparing() const { return _compared > 0; }

    bool canUndo() const { return !_history.empty(); }
    bool canRedo() const { return !_redo.empty(); }
    size_t historySize() const { return _history.size(); }
    size_t redoSize() const { return _redo.size(); }

private:
    using Step = std::vector<PresetChange>;
    static void runExecute(const Step& step);
    static void runUndo(const Step& step);
    void keepCompared();

    std::vector<Step> _history;
    std::deque<Step> _redo;
    const void* _openKey = nullptr;
    size_t _compared = 0;  // the steps at the front of the redo list showBefore() took
};
