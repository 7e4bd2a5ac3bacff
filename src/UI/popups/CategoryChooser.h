#pragma once

#include <QColor>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The category part shared by the save-preset and change-category dialogs: in a scroll
// view, the "Categories" heading, the library's categories (a list that hands what it
// scrolls past its ends on to the view) and the "Category" field with its error line.
// Tapping a category (or Enter on it) puts it into the field, and picked then checks the
// field again as typing does. The field's text is selected, so that the first key typed
// replaces the category the dialog starts from. The owner adds the rest of its content to
// column and the scroll view to its dialog.
struct CategoryChooser {
    QScrollArea* scroll = nullptr;
    QVBoxLayout* column = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* field = nullptr;
    QLabel* error = nullptr;

    static CategoryChooser build(QWidget* dialog, const QColor& hintColor, const QString& category,
                                 std::function<void()> picked);

    // A red error line that wraps (long texts stay whole) and takes no room while empty.
    static QLabel* errorLabel(QWidget* parent);
    // Shows text in an error line, or hides the line when text is empty.
    static void showError(QLabel* label, const QString& text);
    // Lets the dialog grow with its error lines, as far as the screen allows, instead of
    // scrolling the fields out of sight.
    void fitDialog(QWidget* dialog) const;
};
