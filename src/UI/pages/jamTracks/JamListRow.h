#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include "UI/widgets/common/LongPress.h"

class QHBoxLayout;
class QLabel;

// The one row of the jam-track lists: an optional leading widget (a drag handle, a play
// button), a title with an optional subtitle, each ending in "…" where it does not fit,
// and at the end either a trailing widget (a menu button, an arrow) or a selection
// mark. Selected rows show white text on dark blue. A press held still for
// longPressMs is a long press (reported with where the pointer went down); a press
// released on the row without one is a tap, and so is Space or Enter while it has the
// focus. A press that turns into a scroll is neither.
class JamListRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 longPressMs = LongPress::ms;
    static constexpr int handleWidth = 56;
    static inline const QColor selectedBackground{0x0D, 0x47, 0xA1};
    // The empty circle of a row that could be selected but is not.
    static const QColor& uncheckedMarkColor();

    enum class Mark { none, checked, unchecked };

    // A null subtitle leaves the row one line (56 high); any other makes it two (64).
    explicit JamListRow(const QString& title, const QString& subtitle = QString(),
                        QWidget* parent = nullptr);

    // A grey drag handle as the leading widget, handleWidth wide and as high as the row.
    QWidget* addHandle();
    QWidget* handle() const { return _handle; }
    // Takes the widget; it sits at the start of the row.
    void setLeading(QWidget* widget);
    // Takes the widget; it sits at the end of the row while there is no mark.
    void setTrailing(QWidget* widget);
    QWidget* trailing() const { return _trailing; }
    void setMark(Mark mark);
    Mark mark() const { return _mark; }
    void setInsets(int left, int right, int spacing = 8);

    void setSelected(bool on);
    bool isSelected() const { return _selected; }
    // A row of a list that can be chosen from: while choosing, a circle shows whether
    // it is chosen, and a chosen row is drawn selected.
    void setChoice(bool choosing, bool chosen);
    // The row being dragged is drawn on grey 700.
    void setDragging(bool on);
    bool isDragging() const { return _dragging; }
    // Rows that take no long press (read-only lists).
    void setLongPressEnabled(bool on) { _longPressEnabled = on; }
    // A pressed or hovered row is drawn on grey 850.
    void setPressFeedback(bool on);

    QString title() const { return _fullTitle; }
    QString subtitle() const { return _fullSubtitle; }
    void setSubtitle(const QString& subtitle);
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }

Q_SIGNALS:
    void tapped();
    void pointerDown(QPoint globalPos);
    void longPressed(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyColors();
    void elide();

    QHBoxLayout* _row;
    QLabel* _title;
    QLabel* _subtitle;
    QLabel* _markIcon;
    QString _fullTitle;
    QString _fullSubtitle;
    QWidget* _leading = nullptr;
    QWidget* _handle = nullptr;
    QWidget* _trailing = nullptr;
    Mark _mark = Mark::none;
    bool _selected = false;
    bool _dragging = false;
    bool _longPressEnabled = true;
    bool _pressFeedback = false;
    LongPress _press;
};
