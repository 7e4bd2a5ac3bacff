/*
 * Shows a titled row and tells a tap, a long press and a drag apart. A left press starts a timer:
 * when it runs out the row emits longPressed, and a release before that emits tapped. Moving too
 * far or hiding the row clears the pressed flag and cancels the timer, so neither signal follows.
 * Changes of selection, mark or trailing widget end in updateLook, which brings the child widgets
 * in line with the state.
 */
#include "UI/pages/jamTracks/SelectableRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

namespace {
// Farther than this and the press is a drag (a scroll), not a tap.
constexpr qreal slop = 8;

// A one-line text that ends in "…" where it does not fit.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Only the drawing is shortened; text() keeps the full title, which title() gives back.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
};
}  // namespace

SelectableRow::SelectableRow(const QString& title, QWidget* parent) : QWidget(parent) {
    setFixedHeight(rowHeight);
    setAttribute(Qt::WA_Hover);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(16, 0, 8, 0);
    _row->setSpacing(8);
    _title = new ElidedLabel(title, this);
    _title->setToolTip(title);
    _title->setTextFormat(Qt::PlainText);
    // With no minimum width and an ignored size hint, a long title shrinks and is elided instead
    // of widening the row.
    _title->setMinimumWidth(0);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont f = _title->font();
    f.setPixelSize(16);
    _title->setFont(f);
    // Lets presses on the title reach the row, which decides what they mean.
    _title->setAttribute(Qt::WA_TransparentForMouseEvents);
    _row->addWidget(_title, 1);
    _markIcon = new QLabel(this);
    _markIcon->setFixedSize(40, 40);
    _markIcon->setAlignment(Qt::AlignCenter);
    _markIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    _markIcon->hide();
    _row->addWidget(_markIcon);
    setAccessibleName(title);
    updateLook();
}

QString SelectableRow::title() const {
    return _title->text();
}

void SelectableRow::setSelected(bool on) {
    if (_selected == on) return;
    _selected = on;
    updateLook();
}

void SelectableRow::setMark(Mark mark) {
    if (_mark == mark) return;
    _mark = mark;
    updateLook();
}

// Null leaves the row without a trailing widget. The earlier one is deleted at once, so do not
// pass the same widget again or call this from one of its signals.
void SelectableRow::setTrailing(QWidget* widget) {
    delete _trailing;
    _trailing = widget;
    if (widget) _row->addWidget(widget);
    updateLook();
}

void SelectableRow::updateLook() {
    QPalette p = _title->palette();
    p.setColor(QPalette::WindowText, AppColors::white);
    _title->setPalette(p);
    if (_mark == Mark::none) {
        _markIcon->hide();
    } else {
        const bool checked = _mark == Mark::checked;
        _markIcon->setPixmap(
            MaterialIcons::icon(checked ? JamGlyphs::checkCircle : JamGlyphs::emptyCircle,
                                checked ? AppColors::white : AppColors::grey)
                .pixmap(24, 24));
        _markIcon->show();
    }
    // The mark and the trailing widget share the end of the row, so one is shown at a time.
    if (_trailing) _trailing->setVisible(_mark == Mark::none);
    update();
}

void SelectableRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (_selected) p.fillRect(rect(), selectedBackground);
}

void SelectableRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _pressed = true;
    _held = false;
    _pressAt = event->position();
    QPointer<SelectableRow> self(this);
    _hold = Scheduler::instance().singleShot(longPressMs, [self] {
        if (!self || !self->_pressed) return;
        self->_held = true;
        // Comes last, as a handler may replace the rows of the list.
        Q_EMIT self->longPressed();
    });
    event->accept();
}

void SelectableRow::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both axes: a move of 5 and 3 makes 8 and can still be a tap, 5
    // and 4 makes 9 and cannot.
    if (_pressed && (event->position() - _pressAt).manhattanLength() > slop) {
        _pressed = false;
        _hold.cancel();
    }
    QWidget::mouseMoveEvent(event);
}

void SelectableRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Worked out before the flags are cleared. After a long press _held is set, so the release
    // does not count as a tap too.
    const bool tap = _pressed && !_held && rect().contains(event->position().toPoint());
    _pressed = false;
    _hold.cancel();
    event->accept();
    if (tap) Q_EMIT tapped();
}

// A row hidden during a press may not get the release, and the timer would then report a long
// press on a row no longer shown.
void SelectableRow::hideEvent(QHideEvent* event) {
    _pressed = false;
    _hold.cancel();
    QWidget::hideEvent(event);
}
