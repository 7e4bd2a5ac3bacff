/*
 * Lays out the tempo buttons and turns presses into two callbacks. The four step buttons report a
 * change in tempo, the tap button a whole new tempo, and neither sets a tempo here: that is left
 * to the callbacks. Either callback may be empty, and then its presses report nothing.
 */
#include "UI/pages/drums/TapButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "utilities/DelayTapTimer.h"

TapButtons::TapButtons(std::function<void(double)> onModifyTempo,
                       std::function<void(double)> onTempoChanged, bool compact, QWidget* parent)
    : QWidget(parent),
      _onModifyTempo(std::move(onModifyTempo)),
      _onTempoChanged(std::move(onTempoChanged)) {
    setObjectName(QStringLiteral("TapButtons"));
    const int height = compact ? 45 : 60;
    setMaximumHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Adds one step button; the order of the calls is the order in the row. A margin goes on both
    // sides, so the -1 and +1 buttons stand 4 pixels off their neighbours.
    auto small = [&](const QString& text, double delta, int margin) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(QStringLiteral("Tempo ") + text);
        b->setFixedWidth(48);
        b->setMinimumHeight(height - 8);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        connect(b, &QPushButton::clicked, this, [this, delta] {
            if (_onModifyTempo) _onModifyTempo(delta);
        });
        if (margin) row->addSpacing(margin);
        row->addWidget(b);
        if (margin) row->addSpacing(margin);
        _buttons << b;
    };
    small(QStringLiteral("-5"), -5, 0);
    small(QStringLiteral("-1"), -1, 4);
    _tap = new QPushButton(QStringLiteral("Tap Tempo"), this);
    _tap->setAccessibleName(QStringLiteral("Tap Tempo"));
    QFont f = _tap->font();
    f.setPixelSize(18);
    _tap->setFont(f);
    _tap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _tap->setMinimumHeight(height - 8);
    _tap->setStyleSheet(QStringLiteral("QPushButton:pressed { background-color: #64B5F6; }"));
    // A tap counts when the finger comes down, as a drummer counts.
    connect(_tap, &QPushButton::pressed, this, &TapButtons::onTapTempo);
    row->addWidget(_tap, 1);
    _buttons << _tap;
    small(QStringLiteral("+1"), 1, 4);
    small(QStringLiteral("+5"), 5, 0);
}

void TapButtons::setButtonsEnabled(bool enabled) {
    for (QPushButton* b : _buttons) b->setEnabled(enabled);
}

// The step buttons are named "Tempo " plus their text, as in "Tempo -5"; the match is exact, and
// an unknown name gives null.
QPushButton* TapButtons::button(const QString& accessibleName) const {
    for (QPushButton* b : _buttons)
        if (b->accessibleName() == accessibleName) return b;
    return nullptr;
}

// The tap is added before the tempo is worked out, so that it counts. When calculateBpm() has no
// tempo to give, nothing is reported.
void TapButtons::onTapTempo() {
    DelayTapTimer::addClickTime();
    if (auto bpm = DelayTapTimer::calculateBpm(); bpm && _onTempoChanged) _onTempoChanged(*bpm);
}
