#pragma once

#include <functional>
#include <memory>

class AppDialog;
class QWidget;
class StoredPreset;

// Lets the user pick one stored preset (of the current model) from the category tree,
// or "None" when asked. Closing it by its back arrow or Escape chooses nothing and
// calls nothing.
class SelectPresetDialog {
public:
    struct Choice {
        bool none = false;  // "None" was chosen
        std::shared_ptr<const StoredPreset> preset;
    };

    // Builds and shows the dialog.
    static AppDialog* buildDialog(QWidget* context, bool showNone,
                                  std::function<void(const Choice&)> onChosen);
};
