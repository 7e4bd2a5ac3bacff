#pragma once

#include <QSize>

// The two arrangements of the main screen: an app bar with a bottom navigation bar
// and a volume drawer, or a collapsible side drawer that holds both.
enum class LayoutMode { navBar, drawer };

// The preset editor either scrolls as one list or fills the window height.
enum class EditorLayoutMode { scroll, expand };

// Both rules take the window's logical size and are meant to be asked again at every
// resize: nothing is stored, so crossing a threshold switches at once.
LayoutMode getLayoutMode(const QSize& windowSize);
EditorLayoutMode getEditorLayoutMode(const QSize& windowSize);
