/*
 * Shows a warning label and disables the guarded widgets according to the amplifier link. Signals
 * from NuxDeviceControl lead to refresh, which sets both the label's visibility and the widgets'
 * enabled state. Separately, each resize recomputes the side margins so that the wrapped lines
 * come out balanced.
 */
#include "UI/widgets/common/AmpLinkNotice.h"

#include <QFontMetrics>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/NuxDeviceControl.h"

namespace {
constexpr int kSideMargin = 8;
}  // namespace

AmpLinkNotice::AmpLinkNotice(const QString& text, Shown shown, QWidget* parent)
    : QLabel(text, parent), _shown(shown) {
    setObjectName(QStringLiteral("AmpLinkNotice"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(kSideMargin, 6, kSideMargin, 6);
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

// A link that is up but has not completed its connection still counts as not linked.
bool AmpLinkNotice::linked() const {
    const auto& control = NuxDeviceControl::instance();
    return control.isConnected() && control.isConnectionComplete();
}

// Takes effect at once, without waiting for a signal. The list holds QPointers, so a guarded
// widget may be destroyed before the notice.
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
        // findChildren also returns notices inside child dialogs; comparing top-level windows
        // leaves those out.
        if (notice->isVisible() && notice->window() == window->window()) return true;
    }
    return false;
}

void AmpLinkNotice::refresh() {
    const bool up = linked();
    const bool show =
        !up && (_shown == Shown::whileDisconnected || NuxDeviceControl::instance().linkDropped());
    setVisible(show);
    // This follows the link and not the label: with afterADrop and no drop so far, the label is
    // hidden while the widgets are disabled.
    for (const QPointer<QWidget>& w : _guarded)
        if (w) w->setEnabled(up);
}

void AmpLinkNotice::resizeEvent(QResizeEvent* event) {
    balanceLines();
    QLabel::resizeEvent(event);
}

void AmpLinkNotice::balanceLines() {
    // Measured from the full width and the fixed margin, not from the current margins, which this
    // method itself widens; otherwise each resize would narrow the text further.
    const int room = width() - 2 * kSideMargin;
    if (room <= 0 || text().isEmpty()) return;
    const QFontMetrics metrics(font());
    const auto laidOut = [&](int w) {
        return metrics.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap | alignment(), text());
    };
    const int full = laidOut(room).height();
    // The least width whose text is no taller and whose longest word still fits; both
    // only grow worse as the width shrinks.
    const auto fits = [&](int w) {
        const QRect r = laidOut(w);
        return r.height() <= full && r.width() <= w;
    };
    // Binary search for the smallest fitting width. With a room of 300 and a least width of 180,
    // high ends at 180 and spare is 120, giving margins of 68 on each side. If nothing narrower
    // fits, high stays at room and the margins stay at 8.
    int low = 1, high = room;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    // An odd spare puts the extra pixel on the right: 5 gives margins of 10 and 11.
    const int spare = room - high;
    setContentsMargins(kSideMargin + spare / 2, 6, kSideMargin + spare - spare / 2, 6);
}
