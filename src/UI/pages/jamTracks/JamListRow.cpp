/*
 * Draws and drives one row of a list: a title, an optional second line, an optional widget at
 * either end, and a check mark that takes the place of the trailing widget. Mouse input goes
 * through the _press tracker, which tells a short press from a long one; a short press or a press
 * key becomes tapped, a long one longPressed. Selection, dragging and press feedback are plain
 * flags that the paint code turns into one background. The full texts are kept apart from the
 * labels, which hold only what fits the present width.
 */
#include "UI/pages/jamTracks/JamListRow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/DragScroll.h"

namespace {
constexpr int markBox = 40;
constexpr int markIconSize = 24;

// The Ignored width policy and the minimum width of 1 keep a long text from widening the row;
// elide() then cuts it to the width the layout gives. The label lets mouse events through, so a
// press on the text reaches the row.
QLabel* rowLabel(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    label->setMinimumWidth(1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
}  // namespace

const QColor& JamListRow::uncheckedMarkColor() {
    return AppColors::grey;
}

JamListRow::JamListRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), _fullTitle(title), _fullSubtitle(subtitle), _press([this] {
          update();
          Q_EMIT longPressed(_press.pressPos().toPoint());
      }) {
    setObjectName(QStringLiteral("JamListRow"));
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Each row is a stop of its own, so its list (a scroll area) is none.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Null and empty differ here: a null subtitle gives a 56 pixel row with the second label
    // hidden, while an empty one keeps 64 pixels and the label, ready for setSubtitle(), which
    // changes neither height nor visibility.
    setFixedHeight(subtitle.isNull() ? 56 : 64);

    _row = new QHBoxLayout(this);
    _row->setContentsMargins(16, 0, 8, 0);
    _row->setSpacing(8);

    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addStretch(1);
    _title = rowLabel(title, 16, this);
    _title->setObjectName(QStringLiteral("RowTitle"));
    _title->installEventFilter(this);
    texts->addWidget(_title);
    _subtitle = rowLabel(subtitle, 14, this);
    _subtitle->setObjectName(QStringLiteral("RowSubtitle"));
    _subtitle->setVisible(!subtitle.isNull());
    _subtitle->installEventFilter(this);
    texts->addWidget(_subtitle);
    texts->addStretch(1);
    _row->addLayout(texts, 1);

    _markIcon = new QLabel(this);
    _markIcon->setFixedSize(markBox, markBox);
    _markIcon->setAlignment(Qt::AlignCenter);
    _markIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    _markIcon->hide();
    _row->addWidget(_markIcon, 0, Qt::AlignVCenter);
    applyColors();
}

QWidget* JamListRow::addHandle() {
    if (_handle) return _handle;
    auto* handle = new QLabel(this);
    handle->setObjectName(QStringLiteral("DragHandle"));
    handle->setFixedSize(handleWidth, height());
    handle->setAlignment(Qt::AlignCenter);
    handle->setPixmap(MaterialIcons::icon(JamGlyphs::dragHandle, AppColors::grey).pixmap(24, 24));
    handle->setCursor(Qt::SizeVerCursor);
    handle->setToolTip(QStringLiteral("Drag to reorder"));
    // Its drags move the row; they never scroll the list.
    DragScroll::setKeepsDrags(handle, Qt::Vertical | Qt::Horizontal);
    // The handle sits flush with the left edge. The right margin stays as it was, so a setInsets()
    // call made earlier loses only its left value.
    _row->setContentsMargins(0, 0, _row->contentsMargins().right(), 0);
    setLeading(handle);
    // Set only after setLeading(), which clears _handle when the widget it replaces is the handle.
    _handle = handle;
    return handle;
}

// The row owns its leading widget and deletes the previous one. Replacing the handle also forgets
// it, so a later addHandle() builds a new one instead of returning a deleted widget.
void JamListRow::setLeading(QWidget* widget) {
    if (_leading == _handle) _handle = nullptr;
    delete _leading;
    _leading = widget;
    if (!widget) return;
    widget->setParent(this);
    _row->insertWidget(0, widget);
}

void JamListRow::setTrailing(QWidget* widget) {
    delete _trailing;
    _trailing = widget;
    if (!widget) return;
    widget->setParent(this);
    // Before the mark, which stands in for it.
    _row->insertWidget(_row->indexOf(_markIcon), widget, 0, Qt::AlignVCenter);
    // A widget put in while a mark is showing stays hidden until setMark() returns to none.
    widget->setVisible(_mark == Mark::none);
}

void JamListRow::setMark(Mark mark) {
    if (_mark == mark) return;
    _mark = mark;
    if (mark == Mark::none) {
        _markIcon->hide();
    } else {
        const bool checked = mark == Mark::checked;
        _markIcon->setPixmap(
            MaterialIcons::icon(checked ? JamGlyphs::checkCircle : JamGlyphs::emptyCircle,
                                checked ? AppColors::white : uncheckedMarkColor())
                .pixmap(markIconSize, markIconSize));
        _markIcon->show();
    }
    if (_trailing) _trailing->setVisible(mark == Mark::none);
}

void JamListRow::setInsets(int left, int right, int spacing) {
    _row->setContentsMargins(left, 0, right, 0);
    _row->setSpacing(spacing);
}

// Outside choosing mode chosen has no effect: (false, true) gives no selection and no mark, (true,
// false) the empty circle, (true, true) the check mark on the selected background.
void JamListRow::setChoice(bool choosing, bool chosen) {
    setSelected(choosing && chosen);
    setMark(!choosing ? Mark::none : chosen ? Mark::checked : Mark::unchecked);
}

void JamListRow::setSelected(bool on) {
    if (_selected == on) return;
    _selected = on;
    applyColors();
    update();
}

void JamListRow::setDragging(bool on) {
    _dragging = on;
    update();
}

void JamListRow::setPressFeedback(bool on) {
    _pressFeedback = on;
    // With the hover attribute Qt repaints the row when the pointer enters or leaves, which keeps
    // the underMouse() test in paintEvent() current.
    setAttribute(Qt::WA_Hover, on);
    update();
}

void JamListRow::setSubtitle(const QString& subtitle) {
    _fullSubtitle = subtitle;
    _subtitle->setText(subtitle);
    elide();
}

bool JamListRow::eventFilter(QObject* watched, QEvent* event) {
    // The labels get their width from the layout, so the text is fitted again at each resize of
    // either label.
    if ((watched == _title || watched == _subtitle) && event->type() == QEvent::Resize) elide();
    return QWidget::eventFilter(watched, event);
}

// A long text ends in an ellipsis rather than being cut off; the whole of it shows as
// the tooltip.
void JamListRow::elide() {
    // Fitting starts from the full texts, so a row that grows wider gets its letters back. One cut
    // label is enough for the tooltip to carry both texts, on two lines unless the subtitle is
    // empty.
    bool cut = false;
    for (auto [label, full] : {std::pair{_title, &_fullTitle}, {_subtitle, &_fullSubtitle}}) {
        const QString shown =
            label->fontMetrics().elidedText(*full, Qt::ElideRight, std::max(1, label->width()));
        label->setText(shown);
        cut = cut || shown != *full;
    }
    QString tip;
    if (cut) tip = _fullSubtitle.isEmpty() ? _fullTitle : _fullTitle + '\n' + _fullSubtitle;
    setToolTip(tip);
}

// Rows are made before they join their list. Joining it under the program's style sheet
// restyles the labels and drops their own colours: they are set again.
void JamListRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        applyColors();
}

void JamListRow::applyColors() {
    QPalette pal = _title->palette();
    pal.setColor(QPalette::WindowText, AppColors::white);
    _title->setPalette(pal);
    QPalette sub = _subtitle->palette();
    sub.setColor(QPalette::WindowText, _selected ? AppColors::white : AppColors::grey);
    _subtitle->setPalette(sub);
}

void JamListRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The first state that holds wins: dragging, then selected, then pressed or hovered. The focus
    // mark is painted last, over the fill.
    if (_dragging)
        p.fillRect(rect(), AppColors::grey700);
    else if (_selected)
        p.fillRect(rect(), selectedBackground);
    else if (_pressFeedback && (_press.isPressed() || underMouse()))
        p.fillRect(rect(), AppColors::grey850);
    FocusMark::paintIfShown(p, this);
}

void JamListRow::keyPressEvent(QKeyEvent* event) {
    if (!FocusMark::isPressKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key held down taps once, as a finger held still does.
    if (!event->isAutoRepeat()) Q_EMIT tapped();
}

void JamListRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    _press.press(event->globalPosition(), _longPressEnabled);
    Q_EMIT pointerDown(_press.pressPos().toPoint());
    update();
}

void JamListRow::mouseMoveEvent(QMouseEvent* event) {
    _press.move(event->globalPosition());
    // The base class ignores the event, so the move also goes on to the parent widget.
    QWidget::mouseMoveEvent(event);
}

void JamListRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The press is ended wherever the button comes up, but only a short one released inside the
    // row counts as a tap. The signal goes last, so nothing here touches the row after its
    // listeners have run.
    const bool shortPress = _press.release(event->globalPosition());
    update();
    if (shortPress && rect().contains(event->position().toPoint())) Q_EMIT tapped();
}

void JamListRow::hideEvent(QHideEvent* event) {
    // A row hidden in mid-press may not see the release, so the press is dropped here.
    _press.cancel();
    QWidget::hideEvent(event);
}
