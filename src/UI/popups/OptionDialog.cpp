/*
 * Shows the options as radio rows in a scroll area and reports the outcome through one callback. A
 * click travels through the button group to choose, which stores the index, tells the selection
 * listener and has refresh set the marks from the stored index. Both buttons close through
 * closeThen, handing over a flag for confirmed or not and an index.
 */
#include "UI/popups/OptionDialog.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "UI/widgets/common/DragScroll.h"

OptionDialog::OptionDialog(QWidget* parent, const QString& title, const QStringList& options,
                           int selectedIndex)
    : AppDialog(parent, title), _group(new QButtonGroup(this)), _selected(selectedIndex) {
    auto* list = new QWidget(this);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < options.size(); ++i) {
        auto* r = new QRadioButton(options.at(i), list);
        r->setObjectName(QStringLiteral("optionRow"));
        QFont f = r->font();
        f.setPixelSize(16);
        r->setFont(f);
        r->setMinimumHeight(44);
        // The id is the position in options, so the group's click signal delivers the row index
        // directly.
        _group->addButton(r, i);
        rows->addWidget(r);
        _rows.append(r);
    }
    rows->addStretch(1);
    list->setStyleSheet(
        QStringLiteral("#optionRow { padding: 0 12px; border-radius: 4px; }"
                       "#optionRow:checked { background: rgba(100, 181, 246, 40); }"
                       "#optionRow:hover { background: rgba(255, 255, 255, 16); }"));

    // Long lists scroll inside the dialog instead of growing past the window.
    auto* scroll = new QScrollArea(this);
    DragScroll::install(scroll);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    // Room for at most six rows of 44 pixels is demanded: 3 options ask for 132, 10 options for
    // 264.
    scroll->setMinimumHeight(qMin(options.size(), 6) * 44);
    contentLayout()->addWidget(scroll);

    // idClicked comes from clicks and not from setChecked, so refresh cannot lead back into
    // choose.
    connect(_group, &QButtonGroup::idClicked, this, &OptionDialog::choose);

    _cancel = addButton(QStringLiteral("Cancel"));
    _confirm = addButton(QStringLiteral("OK"));
    connect(_cancel, &QPushButton::clicked, this, [this] {
        // Copied out so that the closure needs nothing from the dialog when it runs. Cancelling
        // reports index 0, whatever row is marked.
        auto fn = _onConfirm;
        closeThen([fn] {
            if (fn) fn(false, 0);
        });
    });
    connect(_confirm, &QPushButton::clicked, this, [this] {
        auto fn = _onConfirm;
        const int index = _selected;
        closeThen([fn, index] {
            if (fn) fn(true, index);
        });
    });
    // Marks the initial selection without calling the selection listener.
    refresh();
}

QRadioButton* OptionDialog::row(int index) const {
    return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr;
}

// The index is not checked against the list. The listener is called before the marks change, but
// selectedIndex already gives the new value.
void OptionDialog::choose(int index) {
    _selected = index;
    if (_onSelectionChanged) _onSelectionChanged(index);
    refresh();
}

void OptionDialog::setConfirm(const QString& text, const std::optional<QColor>& color,
                              std::function<void(bool, int)> onConfirm) {
    _confirm->setText(text);
    if (color)
        _confirm->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; }").arg(color->name(QColor::HexArgb)));
    _onConfirm = std::move(onConfirm);
}

// An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
// marks are set. With _selected at -1 every row ends unchecked.
void OptionDialog::refresh() {
    // A selection outside the list marks no row.
    _group->setExclusive(false);
    for (int i = 0; i < _rows.size(); ++i) _rows.at(i)->setChecked(i == _selected);
    _group->setExclusive(true);
}
