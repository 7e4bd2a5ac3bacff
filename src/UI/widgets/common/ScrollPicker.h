#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class ValueAnimation;

// A wheel of texts, rows 50 high, with a selection band across its middle. Dragging or
// turning the wheel moves it; it always comes to rest on a row. changed(index) reports
// each row that reaches the middle; when a movement of the wheel ends,
// changedFinal(index, userScrolled) tells the selected row and whether the user moved
// the wheel (false for a tap and for the wheel following its owner).
//
// The wheel follows its owner: setSelectedIndex() (and setItems()) jump it to that row
// unless the user is turning it. Such a jump reports only changedFinal, with the flag
// false. An empty wheel draws no rows and reports nothing.
class ScrollPicker : public QWidget {
    Q_OBJECT
public:
    explicit ScrollPicker(QWidget* parent = nullptr);
    ~ScrollPicker() override;

    void setItems(const QStringList& items);
    const QStringList& items() const { return _items; }
    void setSelectedIndex(int index);
    // The row at the middle as the wheel last reported it.
    int selectedIndex() const { return _selected; }
    double offset() const { return _offset; }
    bool isUserScrolling() const { return _userScrolling; }
    bool isMoving() const;

    QSize sizeHint() const override;

    static constexpr double rowHeight = 50.0;
    static constexpr qint64 tapMs = 500;
    static constexpr qint64 snapMs = 150;
    // The row at the middle is drawn larger; a new one grows to it (and the one before
    // shrinks back) over fontMs.
    static constexpr int rowFontSize = 14;
    static constexpr int selectedFontSize = 26;
    static constexpr qint64 fontMs = 100;
    double fontSizeOf(int row) const;

Q_SIGNALS:
    void changed(int index);
    void changedFinal(int index, bool userScrolled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double maxOffset() const;
    void setOffset(double offset);
    void onSelectedItemChanged(int index);
    void followOwner();
    void itemTapped(double y);
    // The wheel's movement has stopped somewhere: come to rest on the nearest row.
    void settle();
    void scrollEnded();
    void animate(double target, qint64 ms, bool easeInOut);
    void selectRow(int index);

    QStringList _items;
    int _ownerIndex = 0;
    int _selected = 0;
    bool _userScrolling = false;
    double _offset = 0.0;
    bool _pressed = false;
    bool _dragging = false;
    double _pressY = 0.0;
    double _lastY = 0.0;
    double _wheelRemainder = 0.0;
    // What the running animation does once it arrives.
    enum class Arrival { none, settle, end } _arrival = Arrival::none;
    std::unique_ptr<ValueAnimation> _animation;
    int _previousSelected = -1;
    double _fontProgress = 1.0;
    std::unique_ptr<ValueAnimation> _fontAnimation;
};
