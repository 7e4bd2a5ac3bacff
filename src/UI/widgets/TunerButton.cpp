/*
 * Opens the tuner through one opener shared by the whole program, whether asked by a click or by a
 * direct call to openTuner().
 */
#include "UI/widgets/TunerButton.h"

#include "UI/theme/AppColors.h"
#include "UI/theme/TonewellIcons.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/features/Tuner.h"
#include "utilities/DebugPrint.h"

namespace {
// Built on first use, so an opener can be installed before any button exists.
TunerButton::Opener& storedOpener() {
    static TunerButton::Opener open;
    return open;
}
}  // namespace

TunerButton::TunerButton(QWidget* parent) : QToolButton(parent) {
    setIcon(TonewellIcons::icon(TonewellIcons::tuner, AppColors::white));
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Tuner"));
    setAccessibleName(QStringLiteral("Tuner"));
    connect(this, &QToolButton::clicked, this, [this] { openTuner(this); });
}

void TunerButton::setOpener(Opener open) {
    storedOpener() = std::move(open);
}

// A model that doesn't implement Tuner makes the cast null, which counts as not offered.
bool TunerButton::tunerOffered() {
    auto* tuner = dynamic_cast<Tuner*>(&NuxDeviceControl::instance().device());
    return tuner && tuner->tunerAvailable();
}

// Doesn't ask tunerOffered() itself; a caller such as the hotkey handler checks that first.
void TunerButton::openTuner(QWidget* context) {
    if (storedOpener())
        storedOpener()(context);
    else
        debugPrint(QStringLiteral("Tuner page not available yet"));
}
