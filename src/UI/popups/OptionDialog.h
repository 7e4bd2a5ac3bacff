#pragma once

#include <QStringList>
#include <functional>

#include "UI/popups/AppDialog.h"

class QButtonGroup;
class QRadioButton;

// A list of radio rows, one per option, with Cancel and a confirm button. It keeps
// its selection while open; the caller decides whether Escape dismisses it.
class OptionDialog : public AppDialog {
    Q_OBJECT
public:
    OptionDialog(QWidget* parent, const QString& title, const QStringList& options,
                 int selectedIndex);

    int selectedIndex() const { return _selected; }
    // Chooses a row as a click on it does.
    void choose(int index);
    QRadioButton* row(int index) const;
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }

    void setConfirm(const QString& text, const std::optional<QColor>& color,
                    std::function<void(bool, int)> onConfirm);
    void setOnSelectionChanged(std::function<void(int)> fn) { _onSelectionChanged = std::move(fn); }

private:
    void refresh();

    QList<QRadioButton*> _rows;
    QButtonGroup* _group;
    QPushButton* _cancel;
    QPushButton* _confirm;
    int _selected;
    std::function<void(bool, int)> _onConfirm;
    std::function<void(int)> _onSelectionChanged;
};
