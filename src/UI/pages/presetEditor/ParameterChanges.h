#pragma once

class NuxDevice;
class Parameter;

// The undoable edits of the effect controls. Each change remembers the editor slot it was
// made in, and its actions first bring the editor back to that slot.
namespace parameter_changes {

// One finished change of a parameter from oldValue to newValue: runs it (the amplifier
// receives the new value) and adds it to the current channel's history.
void add(NuxDevice& device, Parameter* parameter, double newValue, double oldValue);
// One step of a gesture (a slider drag, a typed value): the first step with a key adds
// the change, later steps with the same key only move its new value; commit() closes
// the gesture's change.
void addGestureStep(NuxDevice& device, Parameter* parameter, double newValue, double oldValue,
                    const void* gesture);
void commit();

}  // namespace parameter_changes
