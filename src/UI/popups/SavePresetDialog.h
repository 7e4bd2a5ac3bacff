#pragma once

#include <QColor>
#include <QString>

#include "UI/popups/AppDialog.h"
#include "UI/popups/CategoryChooser.h"

class NuxDevice;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;

// "Save preset": stores the current channel's preset in the library under a category
// and a name, asking before it overwrites. It starts from the loaded preset's category
// and name, closes itself once the library holds the preset (its file is written after),
// and stays open with a red snack bar when the library would not take it.
class SavePresetDialog : public AppDialog {
    Q_OBJECT
public:
    SavePresetDialog(const QColor& hintColor, NuxDevice& device, QWidget* parent);

    QLineEdit* categoryField() const { return _chooser.field; }
    QLineEdit* nameField() const { return _name; }
    QLabel* categoryError() const { return _chooser.error; }
    QLabel* nameError() const { return _nameError; }
    QListWidget* categoryList() const { return _chooser.list; }
    QScrollArea* contentScroll() const { return _chooser.scroll; }
    QPushButton* saveButton() const { return _save; }

    // What "Save" does.
    void trySave();
    // Stores the preset and makes it the loaded one; true when the library holds it now.
    // refused hears why when the library would not take it.
    bool savePreset(std::function<void(const QString& error)> refused = {});

private:
    bool validate();

    NuxDevice& _device;
    CategoryChooser _chooser;
    QLineEdit* _name;
    QLabel* _nameError;
    QPushButton* _save;
    bool _saving = false;
};
