#pragma once

// The kind of control a parameter is edited with: a slider, or a row of labelled
// buttons (switch formatters).
enum class InputType { SliderInput, SwitchInput };
