#include "UI/theme/LayoutMode.h"

namespace {
// A short, wide window (a laptop in landscape) has no room for two bars.
constexpr int drawerMaxHeight = 650;
constexpr int drawerMinWidth = 500;
constexpr int editorScrollMaxHeight = 580;
}  // namespace

LayoutMode getLayoutMode(const QSize& windowSize) {
    if (windowSize.height() <= drawerMaxHeight && windowSize.width() >= drawerMinWidth)
        return LayoutMode::drawer;
    return LayoutMode::navBar;
}

EditorLayoutMode getEditorLayoutMode(const QSize& windowSize) {
    return windowSize.height() <= editorScrollMaxHeight ? EditorLayoutMode::scroll
                                                        : EditorLayoutMode::expand;
}
