#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

#include "UI/popups/CategoryChooser.h"

class AppDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// Asks for the category a stored preset moves to: the library's categories to pick
// from and a "Category" field. "Change" is refused while the field is empty, names no
// category of the library, or names one that already holds a preset of this name (the
// preset's own category among them); otherwise the callback gets the entered name and
// the dialog closes.
class ChangeCategoryDialog : public QObject {
    Q_OBJECT
public:
    ChangeCategoryDialog(const QString& currentCategory, const QColor& hintColor,
                         const QString& presetName, std::function<void(const QString&)> onChange);

    // Builds the dialog (not shown yet); this object then lives as long as the dialog.
    AppDialog* buildDialog(QWidget* context);

    // The parts of the built dialog, for tests.
    QListWidget* categoryList() const { return _chooser.list; }
    QLineEdit* categoryField() const { return _chooser.field; }
    QLabel* errorLabel() const { return _chooser.error; }
    QPushButton* changeButton() const { return _change; }

    // The field's error text, or empty when it is valid.
    QString validationError(const QString& text) const;
    // Checks the field, shows its error and says whether it is valid.
    bool validate();

private:
    void tryChange();

    QString _currentCategory;
    QColor _hintColor;
    QString _presetName;
    std::function<void(const QString&)> _onChange;
    AppDialog* _dialog = nullptr;
    CategoryChooser _chooser;
    QPushButton* _change = nullptr;
    bool _touched = false;
};
