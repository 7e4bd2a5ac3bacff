#include "UI/widgets/common/AmpLinkNotice.h"

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/NuxDeviceControl.h"

AmpLinkNotice::AmpLinkNotice(const QString& text, Shown shown, QWidget* parent)
    : QLabel(text, parent), _shown(shown) {
    setObjectName(QStringLiteral("AmpLinkNotice"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(8, 6, 8, 6);
    // The snack bar's warning colour: the same news, told where it stays.
    setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; }")
            .arg(SnackBar::colorOf(SnackBar::Kind::Warning).name(), AppColors::white.name()));
    auto& control = NuxDeviceControl::instance();
    connect(&control, &NuxDeviceControl::connectStatus, this, &AmpLinkNotice::refresh);
    connect(&control, &NuxDeviceControl::changed, this, &AmpLinkNotice::refresh);
    refresh();
}

const QString& AmpLinkNotice::pageText() {
    static const QString text = QStringLiteral(
        "The amplifier is not connected: these settings cannot reach it. "
        "They come back once it is connected again.");
    return text;
}

bool AmpLinkNotice::linked() const {
    const auto& control = NuxDeviceControl::instance();
    return control.isConnected() && control.isConnectionComplete();
}

void AmpLinkNotice::guard(QWidget* widget) {
    if (!widget) return;
    _guarded.append(widget);
    widget->setEnabled(linked());
}

bool AmpLinkNotice::shownIn(QWidget* window) {
    if (!window) return false;
    for (AmpLinkNotice* notice : window->findChildren<AmpLinkNotice*>()) {
        // Brought up to date first: the news may reach the notices after the asker.
        notice->refresh();
        if (notice->isVisible() && notice->window() == window->window()) return true;
    }
    return false;
}

void AmpLinkNotice::refresh() {
    const bool up = linked();
    const bool show =
        !up && (_shown == Shown::whileDisconnected || NuxDeviceControl::instance().linkDropped());
    setVisible(show);
    for (const QPointer<QWidget>& w : _guarded)
        if (w) w->setEnabled(up);
}
