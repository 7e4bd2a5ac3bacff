#pragma once

#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;
class QHBoxLayout;

// A row of toggle buttons of which the owner's choice is selected. Pressing a button
// reports its index; the row does not change its selection itself, the owner hands
// the new index back with setSelected(). Without a callback every button is disabled;
// an index outside the options selects none.
class ModeControlRegular : public QWidget {
    Q_OBJECT
public:
    explicit ModeControlRegular(QWidget* parent = nullptr);

    void setOptions(const QStringList& options);
    const QStringList& options() const { return _options; }
    void setSelected(int index);
    int selected() const { return _selected; }
    void setOnSelected(std::function<void(int)> onSelected);
    void setTextFont(const QFont& font);

    QPushButton* button(int index) const;
    // The index of the button drawn selected, or -1.
    int selectedButton() const;

protected:
    // Greyed with the page around it too (the amplifier away), not only by its own switch.
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void refresh();

    QStringList _options;
    int _selected = 0;
    std::function<void(int)> _onSelected;
    QFont _font;
    QHBoxLayout* _row;
    QList<QPushButton*> _buttons;
};
