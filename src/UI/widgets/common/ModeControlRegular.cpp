/*
 * Keeps a row of push buttons in step with the options, the selected index, the callback and the
 * enabled state. New options rebuild the buttons, while a change to any of the other three only
 * restyles them through refresh(). A click goes straight to the callback with the button's index,
 * and the selection stays put until the owner calls setSelected().
 */
#include "UI/widgets/common/ModeControlRegular.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "UI/theme/AppColors.h"

namespace {
const QColor unselectedText(158, 158, 158);
const QColor unselectedBorder(117, 117, 117);
// The same grey as the unselected border, so text and outline of an unselected button match in a
// locked row.
const QColor disabledText(117, 117, 117);
// Lighter than the dark cards the rows sit on: drawn in the card's own grey, the chosen
// button of a locked row vanished and its outlined neighbour looked chosen instead.
const QColor disabledSelectedText(189, 189, 189);
const QColor disabledSelectedFill(97, 97, 97);
}  // namespace

ModeControlRegular::ModeControlRegular(QWidget* parent) : QWidget(parent), _font(font()) {
    // The size hint is the greatest width, so a wide parent does not stretch the buttons.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
}

void ModeControlRegular::setOptions(const QStringList& options) {
    _options = options;
    rebuild();
}

void ModeControlRegular::setSelected(int index) {
    // Stored unchecked, so a selection may come before its options: index 2 on an empty row marks
    // nothing, and shows once setOptions() brings three entries.
    _selected = index;
    refresh();
}

void ModeControlRegular::setOnSelected(std::function<void(int)> onSelected) {
    _onSelected = std::move(onSelected);
    // Gaining or losing the callback enables or disables the whole row, so it must be restyled
    // here.
    refresh();
}

void ModeControlRegular::setTextFont(const QFont& font) {
    // Kept as well as applied, because rebuild() creates new buttons that need the same font.
    _font = font;
    for (QPushButton* b : _buttons) b->setFont(_font);
}

QPushButton* ModeControlRegular::button(int index) const {
    return index >= 0 && index < _buttons.size() ? _buttons.at(index) : nullptr;
}

int ModeControlRegular::selectedButton() const {
    return _selected >= 0 && _selected < _buttons.size() ? _selected : -1;
}

void ModeControlRegular::rebuild() {
    qDeleteAll(_buttons);
    _buttons.clear();
    for (int i = 0; i < _options.size(); ++i) {
        auto* b = new QPushButton(_options.at(i), this);
        b->setFont(_font);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::TabFocus);
        // The index is fixed for the button's lifetime, as new options replace every button. The
        // callback is read at the click, so exchanging it needs no rebuild.
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (_onSelected) _onSelected(i);
        });
        _row->addWidget(b);
        _buttons.append(b);
    }
    refresh();
}

void ModeControlRegular::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // More than colours depend on this: refresh() disables the buttons one by one, and a button
    // disabled that way stays so when the row is enabled again, until refresh() runs.
    if (event->type() == QEvent::EnabledChange) refresh();
}

void ModeControlRegular::refresh() {
    const int marked = selectedButton();
    // Both are needed for a usable row: a callback to report to and a widget that is enabled
    // itself.
    const bool enabled = bool(_onSelected) && isEnabled();
    // A row that takes no choice says so: even its selected button is drawn grey.
    const QColor selectedText = enabled ? AppColors::white : disabledSelectedText;
    const QColor selectedFill = enabled ? AppColors::blue : disabledSelectedFill;
    for (int i = 0; i < _buttons.size(); ++i) {
        QPushButton* b = _buttons.at(i);
        b->setEnabled(enabled);
        const bool on = i == marked;
        const bool first = i == 0;
        const bool last = i == _buttons.size() - 1;
        // Neighbours share one border; the selected button draws its own on every side.
        const QString leftBorder =
            first || on ? QString() : QStringLiteral("border-left-width: 0px;");
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; "
                           "border-top-left-radius: %4px; border-bottom-left-radius: %4px; "
                           "border-top-right-radius: %5px; border-bottom-right-radius: %5px; "
                           "padding: 4px 14px; %6 }")
                .arg(on ? selectedText.name() : (enabled ? unselectedText : disabledText).name(),
                     on ? selectedFill.name() : QStringLiteral("transparent"),
                     on ? selectedFill.name() : unselectedBorder.name())
                .arg(first ? 6 : 0)
                .arg(last ? 6 : 0)
                .arg(leftBorder));
        // Tells assistive tools which button is selected, which otherwise shows in colour alone.
        b->setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    }
}
