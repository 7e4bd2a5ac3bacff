/*
 * Lays out one button per slot of the device's chain and turns the buttons' signals into calls of
 * the owner's callbacks. setup matches the number of buttons to the chain, refreshes them from the
 * preset and places them. A sideways drag runs through onMoveStarted, onMoveUpdated and
 * onMoveEnded, tied together by _dragIndex, which is -1 while nothing moves. During the drag a
 * picture of the button floats over the window, and the drop only reports the two positions; the
 * new order shows when the owner calls setup again.
 */
#include "UI/widgets/presets/EffectChainBar.h"

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "UI/widgets/presets/EffectChainButton.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"

namespace {
constexpr int kEndSpace = 6;
constexpr int kMaxHeight = 60;
constexpr int kMinHeight = 10;
}  // namespace

EffectChainBar::EffectChainBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EffectChainBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kMaxHeight);
}

// The bar is as high as buttons of the fixed aspect ratio need to fill its width. For 300 pixels
// and 7 slots: 288 / 7 / 0.8 = 51.4, so 51. No slots returns early, before the division.
int EffectChainBar::barHeight(int width, int slots) {
    if (slots <= 0) return kMinHeight;
    const double h = (width - 2.0 * kEndSpace) / slots / EffectChainButton::aspectRatio;
    return std::clamp(int(std::floor(h)), kMinHeight, kMaxHeight);
}

// Asks for the width at which the buttons reach full height, 48 pixels each plus both ends: 348
// for 7 slots. The height follows the present width instead.
QSize EffectChainBar::sizeHint() const {
    return {int(kMaxHeight * EffectChainButton::aspectRatio) * std::max(1, buttonCount()) +
                2 * kEndSpace,
            barHeight(width(), buttonCount())};
}

QSize EffectChainBar::minimumSizeHint() const {
    return {0, kMinHeight};
}

EffectChainButton* EffectChainBar::button(int position) const {
    if (position < 0 || position >= buttonCount()) return nullptr;
    return _buttons[size_t(position)];
}

EffectChainBar::~EffectChainBar() {
    // The surface belongs to the window, which outlives the bar.
    delete _liftSurface;
}

// A null device empties the bar, and preset is then not read; with a device, preset must not be
// null. Buttons are removed and added only at the end, so a button's index stays equal to its
// position.
void EffectChainBar::setup(NuxDevice* device, Preset* preset, bool reorderable) {
    _device = device;
    _preset = preset;
    _reorderable = reorderable;
    const int n = device ? device->effectsChainLength() : 0;
    while (buttonCount() > n) {
        _buttons.back()->hide();
        // Deletion waits for the event loop, because setup may be reached through a callback while
        // this very button is still emitting.
        _buttons.back()->deleteLater();
        _buttons.pop_back();
    }
    while (buttonCount() < n) {
        auto* b = new EffectChainButton(buttonCount(), this);
        // The callback is looked up when the signal comes, so the owner may set or replace it
        // after setup.
        connect(b, &EffectChainButton::tapped, this, [this](int i) {
            if (onTap) onTap(i);
        });
        connect(b, &EffectChainButton::downPressed, this, [this](int i) {
            if (onDown) onDown(i);
        });
        connect(b, &EffectChainButton::switchRequested, this, [this](int i) {
            if (onSwitch) onSwitch(i);
        });
        connect(b, &EffectChainButton::moveStarted, this, &EffectChainBar::onMoveStarted);
        connect(b, &EffectChainButton::moveUpdated, this, &EffectChainBar::onMoveUpdated);
        connect(b, &EffectChainButton::moveEnded, this, &EffectChainBar::onMoveEnded);
        b->show();
        _buttons.push_back(b);
    }
    for (int i = 0; i < n; ++i) {
        const ProcessorInfo* info = device->getProcessorInfoByFXID(preset->getFXIDFromSlot(i));
        _buttons[size_t(i)]->setup(info ? *info : ProcessorInfo{}, preset->slotEnabled(i),
                                   i == device->selectedSlot(), preset->effectColor(i));
    }
    layoutButtons();
}

void EffectChainBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = barHeight(width(), buttonCount());
    // The new height brings another resizeEvent, but height depends on width alone, so that one
    // finds h equal and the chain ends.
    if (h != height()) setFixedHeight(h);
    layoutButtons();
}

void EffectChainBar::layoutButtons() {
    const int n = buttonCount();
    if (n == 0) return;
    const int h = barHeight(width(), n);
    if (h != height()) setFixedHeight(h);
    // Kept fractional so that rounding does not add up along the row. With width 300 and 7 slots,
    // w is 40.8 and start 7.2, which puts the buttons at 7, 48 and 89, each 40 wide.
    const double w = h * EffectChainButton::aspectRatio;
    // Buttons that reach their largest size stand in the middle.
    const double start = std::max<double>(kEndSpace, (width() - w * n) / 2.0);
    for (int i = 0; i < n; ++i) {
        // The dragged button stays where the pointer has put it, even if the bar is laid out
        // during the drag.
        if (i == _dragIndex) continue;
        _buttons[size_t(i)]->setGeometry(int(std::lround(start + i * w)), 0, int(std::floor(w)), h);
    }
}

// Repeats the start and width of layoutButtons, and the two must agree or a drop lands in the
// wrong slot. An x beyond either end gives the first or last position.
int EffectChainBar::dropPosition(double x) const {
    const int n = buttonCount();
    if (n == 0) return 0;
    const int h = barHeight(width(), n);
    const double w = h * EffectChainButton::aspectRatio;
    const double start = std::max<double>(kEndSpace, (width() - w * n) / 2.0);
    return std::clamp(int(std::floor((x - start) / w)), 0, n - 1);
}

void EffectChainBar::onMoveStarted(int index, QPointF at) {
    // _dragIndex stays -1 here, which makes the later update and end of this drag return at once.
    if (!_reorderable) return;
    EffectChainButton* b = button(index);
    if (!b) return;
    _dragIndex = index;
    _dragOffset = at.x() - b->x();
    // Drawn over everything, so the lift is not cut by the bar's top edge.
    auto* surface = new QLabel(window());
    surface->setObjectName(QStringLiteral("LiftedChainButton"));
    surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture has to be taken before setLifted(true), after which the button paints nothing.
    surface->setPixmap(b->grab());
    surface->resize(b->size());
    delete _liftSurface;
    _liftSurface = surface;
    b->setLifted(true);
    b->raise();
    if (!_lift) {
        _lift = std::make_unique<ValueAnimation>(0.0, liftMs, [this](double) {
            if (_dragIndex >= 0) placeLiftSurface(button(_dragIndex));
        });
        _lift->setCurve(ValueAnimation::easeInOutQuad);
    }
    // The animation object is reused, so each lift starts again from the bar's level.
    _lift->setValue(0.0);
    _lift->animateTo(1.0);
    placeLiftSurface(b);
    surface->show();
    surface->raise();
}

double EffectChainBar::liftOffset() const {
    return _liftSurface && _lift ? liftHeight * _lift->value() : 0.0;
}

void EffectChainBar::placeLiftSurface(const EffectChainButton* b) {
    if (!_liftSurface || !b) return;
    _liftSurface->move(b->mapTo(window(), QPoint(0, -int(std::lround(liftOffset())))));
}

void EffectChainBar::onMoveUpdated(int index, QPointF at) {
    if (index != _dragIndex) return;
    EffectChainButton* b = button(index);
    // The grabbed point stays under the pointer: a button at 48 grabbed at 60 has offset 12, so a
    // pointer at 112 puts it at 100.
    b->move(int(std::lround(at.x() - _dragOffset)), b->y());
    placeLiftSurface(b);
}

void EffectChainBar::onMoveEnded(int index, QPointF at) {
    if (index != _dragIndex) return;
    EffectChainButton* b = button(index);
    const double middle = at.x() - _dragOffset + b->width() / 2.0;
    // Cleared before layoutButtons, which would otherwise skip this button and leave it where it
    // was dropped.
    _dragIndex = -1;
    if (_lift) _lift->setValue(0.0);
    delete _liftSurface;
    b->setLifted(false);
    const int to = dropPosition(middle);
    layoutButtons();
    // Comes last, when the drag state is already reset, since the owner may call setup from here.
    // Dropped at 100 with width 40, the middle is 120 and, in the 300-pixel row of 7, the position
    // is 2.
    if (to != index && onReorder) onReorder(index, to);
}
