#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "UI/widgets/common/CircularButton.h"

class NestedWillPopScope;

// One entry of a FloatingActionBubble.
struct Bubble {
    QIcon icon;
    QColor iconColor;
    QColor bubbleColor;
    std::function<void()> onPress;
    QString title;
    QFont titleStyle;
};

// The pill-shaped button of one entry: its icon in white, then its title.
class BubbleMenu : public QAbstractButton {
    Q_OBJECT
public:
    BubbleMenu(const Bubble& bubble, QWidget* parent = nullptr);
    void setOpacity(double opacity);
    double opacity() const { return _opacity; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bubble _bubble;
    double _opacity = 1.0;
};

// A floating round button at the bottom right that unfolds a column of labelled entries
// above it. The owner runs the opening animation and hands its value over with
// setProgress() (0 closed, 1 open); pressing the main button or the dark veil behind an
// open menu calls the owner's onPress, which toggles the animation.
//
// Place it over the page it serves, covering it: while closed only the main button
// takes the pointer. While the menu is nearly open (above 0.8), the back action closes
// it instead of leaving the page.
class FloatingActionBubble : public QWidget {
    Q_OBJECT
public:
    explicit FloatingActionBubble(QWidget* parent = nullptr);

    void setItems(const QList<Bubble>& items);
    void setOnPress(std::function<void()> onPress) { _onPress = std::move(onPress); }
    void setIcon(const QIcon& icon);
    void setBackgroundColor(const QColor& color);
    void setProgress(double value);
    double progress() const { return _progress; }

    QAbstractButton* mainButton() const { return _main; }
    BubbleMenu* entry(int index) const;
    // Where entry i stands when the menu is fully open.
    QRect entryRestingGeometry(int index) const;
    NestedWillPopScope* popScope() const { return _scope; }

    static constexpr int margin = 16;
    static constexpr int buttonSize = 56;
    static constexpr int spacing = 12;
    static constexpr int veilAlpha = 138;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void press();

    QList<Bubble> _items;
    QList<BubbleMenu*> _entries;
    std::function<void()> _onPress;
    double _progress = 0.0;
    CircularButton* _main;
    NestedWillPopScope* _scope;
};
