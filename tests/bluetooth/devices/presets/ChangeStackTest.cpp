#include <gtest/gtest.h>

#include <QString>

#include "bluetooth/devices/presets/ChangeStack.h"

namespace {

// A change that records its actions in a shared log.
PresetChange logged(QString* log, const char* name) {
    const QString n = QString::fromLatin1(name);
    return {[log, n] { *log += "do " + n + ";"; }, [log, n] { *log += "undo " + n + ";"; }};
}

TEST(ChangeStack, AddingRunsTheChangeAndEmptiesTheRedoList) {
    QString log;
    ChangeStack stack;
    stack.add(logged(&log, "a"));
    EXPECT_EQ(log, "do a;");
    EXPECT_TRUE(stack.undo());
    EXPECT_TRUE(stack.canRedo());
    stack.add(logged(&log, "b"));
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.historySize(), 1u);
    EXPECT_EQ(log, "do a;undo a;do b;");
}

TEST(ChangeStack, AGroupIsOneStepRunInTheOrderItWasAddedBothWays) {
    QString log;
    ChangeStack stack;
    stack.addGroup({logged(&log, "effect"), logged(&log, "cabinet")});
    EXPECT_EQ(stack.historySize(), 1u);
    stack.undo();
    stack.redo();
    EXPECT_EQ(log, "do effect;do cabinet;undo effect;undo cabinet;do effect;do cabinet;");
}

TEST(ChangeStack, UndoAndRedoWalkTheStepsInOrder) {
    QString log;
    ChangeStack stack;
    stack.add(logged(&log, "1"));
    stack.add(logged(&log, "2"));
    stack.add(logged(&log, "3"));
    log.clear();
    stack.undo();
    stack.undo();
    stack.redo();
    stack.undo();
    stack.undo();
    EXPECT_FALSE(stack.undo());
    stack.redo();
    stack.redo();
    stack.redo();
    EXPECT_FALSE(stack.redo());
    EXPECT_EQ(log, "undo 3;undo 2;do 2;undo 2;undo 1;do 1;do 2;do 3;");
}

TEST(ChangeStack, ClearEmptiesBothListsEvenFromInsideAnAction) {
    QString log;
    ChangeStack stack;
    stack.add(logged(&log, "a"));
    stack.add(logged(&log, "b"));
    stack.undo();
    stack.clear();
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    // A change whose action clears the stack (an import) must not break the stack.
    stack.add({[&stack] { stack.clear(); }, [] {}});
    EXPECT_FALSE(stack.canUndo());
    stack.addGroup({});
    EXPECT_FALSE(stack.canUndo());
}

// A gesture: a value that moves 10 -> 20 -> 30 -> 40 in one drag.
TEST(ChangeStack, AGestureIsOneStepThatUndoesToTheStateBeforeIt) {
    int value = 10;
    ChangeStack stack;
    const int key = 0;
    const auto to = [&value](int v) {
        return PresetChange{[&value, v] { value = v; }, [&value] { value = 10; }};
    };
    stack.addMerging(to(20), &key);
    stack.addMerging(to(30), &key);
    stack.addMerging(to(40), &key);
    EXPECT_EQ(value, 40);
    EXPECT_TRUE(stack.hasOpenStep());
    stack.commit();
    EXPECT_EQ(stack.historySize(), 1u);
    stack.undo();
    EXPECT_EQ(value, 10);
    stack.redo();
    EXPECT_EQ(value, 40);
}

TEST(ChangeStack, AGestureStepClosesOnCommitOtherKeysAndOtherSteps) {
    QString log;
    ChangeStack stack;
    const int a = 0, b = 0;
    struct Case {
        const char* name;
        std::function<void()> between;
        size_t steps;
    };
    const Case cases[] = {
        {"same key, still open", [] {}, 1},
        {"commit", [&] { stack.commit(); }, 2},
        {"another key", [&] { stack.addMerging(logged(&log, "b"), &b); }, 3},
        {"a plain change", [&] { stack.add(logged(&log, "x")); }, 3},
        {"undo and redo",
         [&] {
             stack.undo();
             stack.redo();
         },
         2},
    };
    for (const Case& c : cases) {
        stack.clear();
        stack.addMerging(logged(&log, "a1"), &a);
        c.between();
        stack.addMerging(logged(&log, "a2"), &a);
        EXPECT_EQ(stack.historySize(), c.steps) << c.name;
    }
    // An open step that was undone is gone from the history: the next change starts anew.
    stack.clear();
    stack.addMerging(logged(&log, "a1"), &a);
    stack.undo();
    stack.addMerging(logged(&log, "a2"), &a);
    EXPECT_EQ(stack.historySize(), 1u);
    EXPECT_FALSE(stack.canRedo());
}

}  // namespace

// Compare switches between the state before every edit and exactly the state the user
// had: a step he undid himself stays undone.
TEST(ChangeStack, CompareReturnsToTheStateTheUserHadNotToWhatHeUndid) {
    QString log;
    ChangeStack stack;
    stack.add(logged(&log, "gain"));
    stack.add(logged(&log, "master"));
    stack.undo();
    log.clear();
    stack.showBefore();
    EXPECT_TRUE(stack.comparing());
    EXPECT_FALSE(stack.canUndo());
    stack.showAfter();
    EXPECT_FALSE(stack.comparing());
    EXPECT_EQ(log, "undo gain;do gain;");
    EXPECT_EQ(stack.historySize(), 1u);
    EXPECT_EQ(stack.redoSize(), 1u) << "the undone step can still be redone";
    // Nothing to compare once the history is empty.
    stack.undo();
    log.clear();
    stack.showBefore();
    EXPECT_FALSE(stack.comparing());
    EXPECT_EQ(log, "");
}

// An edit made while the state before is shown loses nothing: undoing it returns to
// that state, one more undo to the state after the earlier edits, and on from there.
TEST(ChangeStack, AnEditWhileComparingKeepsEveryEarlierStep) {
    QString log;
    ChangeStack stack;
    stack.add(logged(&log, "1"));
    stack.add(logged(&log, "2"));
    stack.showBefore();
    log.clear();
    stack.add(logged(&log, "new"));
    EXPECT_FALSE(stack.comparing());
    EXPECT_EQ(log, "do new;") << "the state shown is where the edit lands";
    EXPECT_EQ(stack.historySize(), 4u);
    log.clear();
    while (stack.undo()) {
    }
    EXPECT_EQ(log, "undo new;do 1;do 2;undo 2;undo 1;");
    log.clear();
    while (stack.redo()) {
    }
    EXPECT_EQ(log, "do 1;do 2;undo 2;undo 1;do new;");
    // Undo and redo end a comparison; so does clear.
    stack.showBefore();
    stack.clear();
    EXPECT_FALSE(stack.comparing());
}
