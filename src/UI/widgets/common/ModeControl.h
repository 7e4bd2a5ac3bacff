#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QHBoxLayout;

// A switch-type parameter as a row of labelled toggle buttons: the title at the left,
// one button per position at the right. The button whose device value is nearest to
// the value is marked; pressing a button reports that button's device value (the owner
// then hands the new value back with setValue). A disabled control only changes its
// colours: its buttons can still be pressed.
class ModeControl : public QWidget {
    Q_OBJECT
public:
    explicit ModeControl(QWidget* parent = nullptr);

    // title: the formatter's title; labels and midiValues: one entry per position.
    void setOptions(const QString& title, const QStringList& labels, const QList<int>& midiValues);
    void setValue(double value);
    double value() const { return _value; }
    void setColor(const QColor& color);
    void setControlEnabled(bool enabled);
    bool isControlEnabled() const { return _enabled; }

    int markedIndex() const { return _marked; }
    QPushButton* button(int index) const;

    // The position whose device value is nearest to value rounded to a whole number;
    // on equal distance the first such position. -1 when there is none.
    static int indexByValue(const QList<int>& midiValues, double value);

Q_SIGNALS:
    void changed(double midiValue);

protected:
    // Greyed with the page around it too (the amplifier away), not only by its own switch.
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QLabel* _title;
    QHBoxLayout* _buttonRow;
    QList<QPushButton*> _buttons;
    QList<int> _midiValues;
    double _value = 0.0;
    QColor _color;
    bool _enabled = true;
    int _marked = -1;
};
