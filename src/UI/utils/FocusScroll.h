#pragma once

// Brings the control the keyboard moves to into sight in every scroll area it stands
// in. A scroll area does so by itself only for a move that starts inside it; Tab from a
// page tile into a page scrolled away left the focused control out of sight.
namespace focus_scroll {

// Starts following the focus for the whole application; safe to call more than once.
void install();

}  // namespace focus_scroll
