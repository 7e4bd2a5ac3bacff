#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class ValueAnimation;

// The effect list's own popup menu: entries of a chosen background colour, dividers
// that carry a grey label (the effect categories), opened so that the entry of the
// current value lies over the button and scrolled to it. The other menus of the
// program use QMenu.
namespace customPopupMenu {

// One entry of the menu: an item that stands for a value, or a labelled divider.
struct PopupMenuEntry {
    enum class Kind { item, divider };
    Kind kind = Kind::item;
    int value = 0;
    QString text;  // the item's content, or the divider's label
    std::optional<QColor> background;
    QColor color;  // the divider's line and label colour

    static constexpr int itemHeight = 48;
    static constexpr int dividerHeight = 16;

    static PopupMenuEntry item(int value, QString text, std::optional<QColor> background = {});
    static PopupMenuEntry divider(QString label, QColor color = QColor(0x9E, 0x9E, 0x9E));

    int height() const { return kind == Kind::item ? itemHeight : dividerHeight; }
    bool represents(int v) const { return kind == Kind::item && value == v; }
};
using PopupMenuEntries = std::vector<PopupMenuEntry>;

// Where the open menu stands in the overlay (the window), and how far its list starts
// scrolled.
struct PopupMenuGeometry {
    QRect menu;
    int scrollOffset = 0;
    double selectedOffset = 0;
};

// buttonRect: the button in overlay coordinates; widestEntry: the natural width of the
// widest entry.
PopupMenuGeometry layoutPopupMenu(const QSize& overlay, const QRect& buttonRect,
                                  const PopupMenuEntries& entries, std::optional<int> initialValue,
                                  int widestEntry);

// A row of the open menu. While the menu opens, a row draws at an opacity of its own and
// only inside the part of the menu shown so far; it does so itself, with no widget
// effect or mask, which a scrolling list does not repaint reliably.
class PopupMenuRow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // shown: the part of the menu shown, in the row's coordinates; none: all of it.
    void setReveal(double opacity, std::optional<QRect> shown);
    double revealOpacity() const { return _opacity; }

protected:
    // A painter set up for the reveal, or false when nothing is to be drawn.
    bool beginReveal(QPainter& p) const;

private:
    double _opacity = 1.0;
    std::optional<QRect> _shown;
};

// An item row: exactly 48 high, its own colour (or the menu colour), the text's baseline
// 28 from the top; a click closes the menu with the item's value.
class PopupMenuItem : public PopupMenuRow {
    Q_OBJECT
public:
    PopupMenuItem(const PopupMenuEntry& entry, bool highlighted, QWidget* parent = nullptr);
    int value() const { return _entry.value; }
    const QString& text() const { return _entry.text; }
    bool isHighlighted() const { return _highlighted; }
    QColor fillColor() const;
    // What a click does.
    void handleTap() { Q_EMIT tapped(_entry.value); }
    QSize sizeHint() const override;
    // The item the keyboard stands on shows the focus mark.
    void setMarked(bool on);
    bool isMarked() const { return _marked; }

Q_SIGNALS:
    void tapped(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PopupMenuEntry _entry;
    bool _highlighted;
    bool _marked = false;
};

// A divider row: 16 high, a grey line, the label and another grey line.
class PopupMenuDivider : public PopupMenuRow {
    Q_OBJECT
public:
    explicit PopupMenuDivider(const PopupMenuEntry& entry, QWidget* parent = nullptr);
    const QString& label() const { return _entry.text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PopupMenuEntry _entry;
    QColor _textColor;
};

// The open menu: a layer over the whole window that closes without a choice when
// clicked outside the menu or on Escape, and with a value when an item is clicked.
// It deletes itself once closed.
class PopupMenuRoute : public QWidget {
    Q_OBJECT
public:
    PopupMenuRoute(QWidget* overlay, const QRect& buttonRect, PopupMenuEntries entries,
                   std::optional<int> initialValue,
                   std::function<void(std::optional<int>)> onClosed);
    ~PopupMenuRoute() override;

    // The menu opens over this time: it fades in over the first third and grows from its
    // top right corner (to full width after 1 / (n + 1.5) of it, to full height after
    // n / (n + 1.5)), and entry i fades in from (i + 1) / (n + 1.5) to (i + 2.5) / (n + 1.5).
    static constexpr qint64 openMs = 300;
    // Closing runs the same drawing backwards over this time: the menu stays whole for
    // the first third, then its entries fade out last first as it shrinks and fades.
    static constexpr qint64 closeMs = 300;
    double openProgress() const { return _progress; }
    // Closed (with or without a choice) and fading out: it takes no clicks and no keys,
    // which reach what lies under it, and it deletes itself once gone.
    bool isClosing() const { return _closed; }
    // The part of the menu shown so far, in the overlay's coordinates.
    const QRect& shownMenuRect() const { return _shown; }
    // The opacity of entry i (items and dividers in order) at the moment.
    double entryOpacity(int i) const;

    const QRect& menuRect() const { return _geometry.menu; }
    int scrollOffset() const;
    QList<PopupMenuItem*> items() const;
    QList<PopupMenuDivider*> dividers() const;
    PopupMenuItem* item(int value) const;
    // Closes with the value (none: without a choice): the value is handed on at once,
    // the menu then fades out.
    void close(std::optional<int> value);
    // The item the arrow keys stand on, which Enter or Space chooses: at first the
    // initial value's.
    PopupMenuItem* currentItem() const;
    // Lays the menu out again whenever the button's place in the overlay changes (the
    // button or anything holding it moves or changes size).
    void followButton(QWidget* button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void moveCurrent(int step);
    void setCurrent(int index, bool marked);
    void applyProgress(double t);
    void animationDone();

    QPointer<QWidget> _overlay;
    QRect _buttonRect;
    PopupMenuEntries _entries;
    std::optional<int> _initial;
    std::function<void(std::optional<int>)> _onClosed;
    QWidget* _frame = nullptr;
    QScrollArea* _scroll = nullptr;
    PopupMenuGeometry _geometry;
    int _widest = 0;
    bool _closed = false;
    std::vector<PopupMenuRow*> _rows;  // in entry order, owned by the list
    QList<PopupMenuItem*> _items;      // the items alone, in order
    int _current = -1;                 // in _items
    QPointer<QWidget> _returnFocus;
    QPointer<QWidget> _button;
    QList<QPointer<QWidget>> _watched;  // the button and its parents up to the overlay
    // The route's clock, 0 to 1 while opening and back while closing; what is drawn is
    // _progress, which it gives through the closing interval when closing.
    std::unique_ptr<ValueAnimation> _animation;
    double _progress = 1.0;
    QRect _shown;
};

// Opens the menu over context's window for a button at buttonRect (in the window's
// coordinates). onClosed gets the chosen value, or nothing when the menu closes without
// a choice. Returns the open menu, or nullptr when there are no entries.
PopupMenuRoute* showMenu(QWidget* context, const QRect& buttonRect, PopupMenuEntries entries,
                         std::optional<int> initialValue,
                         std::function<void(std::optional<int>)> onClosed);

// A button whose content opens the menu; the entries are built when it is clicked.
class PopupMenuButton : public QWidget {
    Q_OBJECT
public:
    explicit PopupMenuButton(QWidget* parent = nullptr);

    // The content shown as the button; owned by the button.
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }
    void setEntryBuilder(std::function<PopupMenuEntries()> builder) {
        _builder = std::move(builder);
    }
    void setInitialValue(std::optional<int> value) { _initial = value; }
    std::optional<int> initialValue() const { return _initial; }

    // What a click does; returns the open menu (nullptr without entries).
    PopupMenuRoute* showButtonMenu();
    // The menu open now; none once it is closing.
    PopupMenuRoute* openMenu() const { return _open && !_open->isClosing() ? _open : nullptr; }
    // A button with nothing to choose from (one entry) is left out of what assistive
    // technology is told, with everything it shows.
    void setHiddenFromAccessibility(bool hidden) { _hiddenFromAccessibility = hidden; }
    bool isHiddenFromAccessibility() const { return _hiddenFromAccessibility; }

Q_SIGNALS:
    void selected(int value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space, Enter, Down or Alt+Down open the menu.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* _content = nullptr;
    QVBoxLayout* _layout;
    std::function<PopupMenuEntries()> _builder;
    std::optional<int> _initial;
    QPointer<PopupMenuRoute> _open;
    bool _hiddenFromAccessibility = false;
};

}  // namespace customPopupMenu
