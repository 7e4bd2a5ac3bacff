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

}  // namespace
