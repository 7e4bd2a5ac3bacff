#include "UI/popups/AppDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/TextContrast.h"
#include "UI/utils/FocusOrder.h"
#include "UI/utils/FocusScroll.h"

namespace {

// The theme's text buttons lay white over the dialog when hovered (20 of 255), focused
// (26) and pressed (40): pressed is the lightest their text must stay readable on.
QColor lightestTextButtonBackground() {
    const QColor under = AppColors::dialogBackground;
    const double a = 40.0 / 255.0;
    auto mix = [a](int c) { return int(std::lround(c + (255 - c) * a)); };
    return QColor(mix(under.red()), mix(under.green()), mix(under.blue()));
}

}  // namespace

AppDialog::AppDialog(QWidget* parent, const QString& title) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    FocusMark::install();
    focus_scroll::install();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tonewell") : title);
    setObjectName(QStringLiteral("AppDialog"));
    setStyleSheet(QStringLiteral("#AppDialog { border: 1px solid #616161; }"));
    setMinimumWidth(340);
    setMaximumWidth(560);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 22, 16, 12);
    outer->setSpacing(16);

    _title = new QLabel(title, this);
    QFont tf = _title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    _title->setFont(tf);
    _title->setWordWrap(true);
    _title->setVisible(!title.isEmpty());
    outer->addWidget(_title);

    _content = new QVBoxLayout();
    _content->setContentsMargins(0, 0, 8, 0);
    _content->setSpacing(8);
    outer->addLayout(_content, 1);

    _buttonRow = new QHBoxLayout();
    _buttonRow->setSpacing(8);
    _buttonRow->addStretch(1);
    outer->addLayout(_buttonRow);
}

QPushButton* AppDialog::addButton(const QString& text, const std::optional<QColor>& color) {
    auto* b = new QPushButton(text, this);
    AppTheme::setButtonStyle(b, AppTheme::ButtonStyle::text);
    // Enter must not press a button the user did not choose (a red "Delete", say).
    b->setAutoDefault(false);
    b->setDefault(false);
    // Readable in every state: on the lightest background the theme gives a text button
    // (pressed), and greyed.
    const QColor ink = buttonInk(color);
    const QColor greyed =
        text_contrast::readableOn(AppColors::grey, lightestTextButtonBackground());
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; } QPushButton:disabled { color: %2; }")
            .arg(ink.name(QColor::HexArgb), greyed.name(QColor::HexArgb)));
    _buttonRow->addWidget(b);
    _buttons.append(b);
    return b;
}

QColor AppDialog::buttonInk(const std::optional<QColor>& color) {
    return text_contrast::readableOn(color.value_or(AppColors::grey300),
                                     lightestTextButtonBackground());
}

QPushButton* AppDialog::button(const QString& text) const {
    for (QPushButton* b : _buttons)
        if (b->text() == text) return b;
    return nullptr;
}

namespace {
std::optional<QSize>& roomOverride() {
    static std::optional<QSize> room;
    return room;
}
}  // namespace

void AppDialog::overrideRoom(std::optional<QSize> room) {
    roomOverride() = room;
}

QSize AppDialog::roomFor(const QWidget* dialog) {
    if (roomOverride()) return *roomOverride();
    const QScreen* s = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (const QWidget* parent = dialog->parentWidget(); parent && parent->window()->screen())
        s = parent->window()->screen();
    const QSize room = s ? s->availableGeometry().size() : QSize(800, 480);
    return room.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void AppDialog::fitToScreen() {
    if (layout()) layout()->activate();
    const QSize room = roomOnScreen();
    QSize size = sizeHint().expandedTo(minimumSizeHint()).expandedTo(_preferred);
    size = size.boundedTo(room).boundedTo(maximumSize()).expandedTo(minimumSize());
    resize(size);
    // On the screen, over the window it belongs to where it fits.
    const QScreen* s = parentWidget() ? parentWidget()->window()->screen() : screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    QPoint at = isVisible() ? pos() : area.center() - QPoint(width() / 2, height() / 2);
    if (!isVisible() && parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        at = owner.center() - QPoint(width() / 2, height() / 2);
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    move(at);
}

void AppDialog::present() {
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() != this)
        _returnFocus = focus;
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    focus_order::arrange(this);
    fitToScreen();
    show();
    raise();
    activateWindow();
    // The first field, unless the dialog has put the focus in a field itself. Showing
    // gives the focus to the first control (a list, say).
    if (!qobject_cast<QLineEdit*>(focusWidget())) {
        for (QWidget* w : focus_order::readingOrder(this))
            if (qobject_cast<QLineEdit*>(w) && w->isEnabled()) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
}

void AppDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        _dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void AppDialog::mouseMoveEvent(QMouseEvent* event) {
    if (_dragOffset && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void AppDialog::mouseReleaseEvent(QMouseEvent* event) {
    _dragOffset.reset();
    QDialog::mouseReleaseEvent(event);
}

void AppDialog::closeThen(std::function<void()> then) {
    done(QDialog::Accepted);
    if (then) then();
}

void AppDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) giveBackFocus();
}

void AppDialog::giveBackFocus() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) return;
    // Only a dialog that has the keyboard gives it back: one closed behind another
    // leaves it where it is.
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && active != owner) return;
    auto takes = [owner](QWidget* w) {
        return w && w->window() == owner && w->isVisible() && w->isEnabled() &&
               (w->focusPolicy() & Qt::TabFocus);
    };
    QWidget* back = takes(_returnFocus) ? _returnFocus.data() : nullptr;
    if (!back && takes(owner->focusWidget())) back = owner->focusWidget();
    if (!back)
        for (QWidget* w : focus_order::readingOrder(owner))
            if (takes(w)) {
                back = w;
                break;
            }
    // A desktop without a window manager gives the keyboard to no window once the dialog
    // is gone; the window asks for it. Its control shows the mark when the dialog was
    // last used from the keyboard, not after a click.
    owner->setAttribute(Qt::WA_KeyboardFocusChange, testAttribute(Qt::WA_KeyboardFocusChange));
    owner->activateWindow();
    if (back) back->setFocus(Qt::OtherFocusReason);
}

void AppDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && button && isAncestorOf(button) &&
        button->isEnabled() && button->isVisible()) {
        // A held key presses once.
        if (!event->isAutoRepeat()) button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AppDialog::reject() {
    if (!_dismissible) return;
    QDialog::reject();
    Q_EMIT dismissed();
}
