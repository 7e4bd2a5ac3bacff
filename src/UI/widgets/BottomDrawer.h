#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "UI/widgets/ValueAnimation.h"

// A pull-up drawer: a small handle with an arrow, and below it a panel that opens to
// 60 pixels (in 100 ms) around its content. The owner keeps the open flag: a tap on
// the drawer, or a vertical drag of more than 5 pixels, asks it with toggleRequested()
// and the owner answers with setOpen().
//
// The content (a slider) keeps horizontal drags to itself and leaves vertical ones to
// the drawer; such a drag reaches the drawer only from its first movement on, so the
// drawer takes the start of a drag from the first movement it sees.
//
// From the keyboard the handle is a Tab stop with the focus mark: Enter or Space asks
// for the other state, the arrow up to open and down to close; opened by a key, the
// focus goes on to the content once it shows, and Escape there closes the drawer again.
class BottomDrawer : public QWidget {
    Q_OBJECT
public:
    explicit BottomDrawer(QWidget* content, bool open = false, QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return _open; }
    QWidget* content() const { return _content; }
    // The panel's current height (animated between 0 and openHeight).
    int panelHeight() const;
    QRect handleRect() const;

    // Keeps the drawer at the bottom centre of its parent, as wide as the parent up to
    // maxWidth, for a drawer laid over a page.
    void anchorToParentBottom(int maxWidth);

    static constexpr int handleWidth = 50;
    static constexpr int handleHeight = 26;
    static constexpr int openHeight = 60;
    static constexpr int inset = 8;
    static constexpr qint64 animationMs = 100;
    static constexpr int dragThreshold = 5;
    static constexpr int tapSlop = 2;

    QSize sizeHint() const override;

Q_SIGNALS:
    void toggleRequested(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPanelHeight(double h);
    void focusContent();
    void placeInParent();

    QWidget* _content;
    bool _open;
    double _panel;
    std::unique_ptr<ValueAnimation> _animation;
    int _anchorMaxWidth = 0;

    // The gesture in progress: where it started, and whether the drawer saw its press.
    std::optional<QPointF> _origin;
    bool _sawPress = false;
    bool _moved = false;
    std::optional<bool> _lastRequest;
    // Opened from the keyboard: the content takes the focus when it shows.
    bool _focusContentWhenShown = false;
};
