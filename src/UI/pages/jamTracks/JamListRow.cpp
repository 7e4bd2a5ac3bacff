#include "UI/pages/jamTracks/JamListRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/DragScroll.h"

namespace {
const QColor selectedBackground(0x0D, 0x47, 0xA1);
constexpr int moveTolerance = 8;
}  // namespace

JamListRow::JamListRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), _fullTitle(title) {
    setObjectName(QStringLiteral("JamListRow"));
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(subtitle.isNull() ? 56 : 64);

    _row = new QHBoxLayout(this);
    _row->setContentsMargins(16, 0, 8, 0);
    _row->setSpacing(8);

    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addStretch(1);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("RowTitle"));
    _title->setTextFormat(Qt::PlainText);
    QFont tf = _title->font();
    tf.setPixelSize(16);
    _title->setFont(tf);
    _title->setMinimumWidth(1);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _title->installEventFilter(this);
    texts->addWidget(_title);
    _subtitle = new QLabel(subtitle, this);
    _subtitle->setObjectName(QStringLiteral("RowSubtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    QFont sf = _subtitle->font();
    sf.setPixelSize(14);
    _subtitle->setFont(sf);
    _subtitle->setVisible(!subtitle.isNull());
    texts->addWidget(_subtitle);
    texts->addStretch(1);
    _row->addLayout(texts, 1);
    for (QLabel* l : {_title, _subtitle}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    _row->setContentsMargins(0, 0, _row->contentsMargins().right(), 0);
    _row->insertWidget(0, handle);
    _handle = handle;
    return handle;
}

void JamListRow::setTrailing(QWidget* widget) {
    delete _trailing;
    _trailing = widget;
    if (!widget) return;
    widget->setParent(this);
    _row->addWidget(widget, 0, Qt::AlignVCenter);
}

void JamListRow::setInsets(int left, int right) {
    _row->setContentsMargins(left, 0, right, 0);
}

void JamListRow::setSelected(bool on) {
    _selected = on;
    applyColors();
    update();
}

void JamListRow::setDragging(bool on) {
    _dragging = on;
    update();
}

QString JamListRow::title() const {
    return _fullTitle;
}

bool JamListRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _title && event->type() == QEvent::Resize) elide();
    return QWidget::eventFilter(watched, event);
}

// A long name ends in an ellipsis rather than being cut off; the whole name shows as the
// tooltip.
void JamListRow::elide() {
    const QString shown =
        _title->fontMetrics().elidedText(_fullTitle, Qt::ElideRight, std::max(1, _title->width()));
    _title->setText(shown);
    setToolTip(shown == _fullTitle ? QString() : _fullTitle);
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
    if (_dragging)
        p.fillRect(rect(), AppColors::grey700);
    else if (_selected)
        p.fillRect(rect(), selectedBackground);
}

void JamListRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    _pressed = true;
    _longPressFired = false;
    _pressGlobal = event->globalPosition().toPoint();
    Q_EMIT pointerDown(_pressGlobal);
    _longPress.cancel();
    if (!_longPressEnabled) return;
    _longPress = Scheduler::instance().singleShot(longPressMs, [this] {
        if (!_pressed) return;
        _longPressFired = true;
        Q_EMIT longPressed(_pressGlobal);
    });
}

void JamListRow::mouseMoveEvent(QMouseEvent* event) {
    if (_pressed &&
        (event->globalPosition().toPoint() - _pressGlobal).manhattanLength() > moveTolerance)
        _longPress.cancel();
    QWidget::mouseMoveEvent(event);
}

void JamListRow::mouseReleaseEvent(QMouseEvent* event) {
    _longPress.cancel();
    const bool wasPressed = _pressed;
    _pressed = false;
    if (event->button() != Qt::LeftButton || !wasPressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const bool moved =
        (event->globalPosition().toPoint() - _pressGlobal).manhattanLength() > moveTolerance;
    if (!_longPressFired && !moved && rect().contains(event->position().toPoint())) Q_EMIT tapped();
}
