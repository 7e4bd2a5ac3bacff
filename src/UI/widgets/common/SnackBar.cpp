#include "UI/widgets/common/SnackBar.h"

#include <QEvent>
#include <QFont>

#include "UI/theme/AppColors.h"

namespace {

constexpr int kMargin = 12;
const char* const kObjectName = "SnackBar";

QWidget* hostOf(QWidget* context) {
    if (!context) return nullptr;
    QWidget* window = context->window();
    return window ? window : context;
}

}  // namespace

QColor SnackBar::colorOf(Kind kind) {
    switch (kind) {
        case Kind::Success:
            return AppColors::green;
        case Kind::Error:
            return AppColors::red;
        case Kind::Warning:
            return QColor(0xFF, 0x57, 0x22);  // deep orange
    }
    return AppColors::red;
}

SnackBar::SnackBar(QWidget* host, const QString& text, Kind kind, bool untilRead)
    : QLabel(text, host), _kind(kind), _untilRead(untilRead), _host(host) {
    setObjectName(QString::fromLatin1(kObjectName));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    QFont f = font();
    f.setPixelSize(20);
    setFont(f);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colorOf(kind));
    p.setColor(QPalette::WindowText, AppColors::white);
    setPalette(p);
    setContentsMargins(16, 14, 16, 14);
    setAccessibleName(text);
    host->installEventFilter(this);
}

SnackBar::~SnackBar() {
    _timeout.cancel();
}

std::vector<SnackBar*> SnackBar::barsOf(QWidget* host) {
    std::vector<SnackBar*> bars;
    if (!host) return bars;
    // In the order they were made.
    for (auto* bar : host->findChildren<SnackBar*>(QString::fromLatin1(kObjectName),
                                                   Qt::FindDirectChildrenOnly))
        if (!bar->_dismissed) bars.push_back(bar);
    return bars;
}

SnackBar* SnackBar::current(QWidget* context) {
    SnackBar* showing = nullptr;
    for (SnackBar* bar : barsOf(hostOf(context))) {
        if (bar->_queued) continue;
        if (!bar->_untilRead) return bar;
        showing = bar;
    }
    return showing;
}

SnackBar* SnackBar::unread(QWidget* context) {
    for (SnackBar* bar : barsOf(hostOf(context)))
        if (bar->_untilRead && !bar->_queued) return bar;
    return nullptr;
}

int SnackBar::queuedUnread(QWidget* context) {
    int n = 0;
    for (SnackBar* bar : barsOf(hostOf(context))) n += bar->_queued ? 1 : 0;
    return n;
}

ResultCallback<QString> SnackBar::failureReporter(QWidget* context) {
    QPointer<QWidget> where(context);
    return [where](const Result<QString>& result) {
        if (!result.ok() && where) show(where, result.error, Kind::Error);
    };
}

SnackBar* SnackBar::show(QWidget* context, const QString& text, Kind kind, int durationMs) {
    QWidget* host = hostOf(context);
    if (!host) return nullptr;
    for (SnackBar* old : barsOf(host))
        if (!old->_untilRead) old->dismiss();

    auto* bar = new SnackBar(host, text, kind, false);
    bar->place();
    bar->QLabel::show();
    bar->raise();
    QPointer<SnackBar> self(bar);
    bar->_timeout = Scheduler::instance().singleShot(std::max(0, durationMs), [self] {
        if (self) self->dismiss();
    });
    return bar;
}

SnackBar* SnackBar::showUntilRead(QWidget* context, const QString& text, Kind kind) {
    QWidget* host = hostOf(context);
    if (!host) return nullptr;
    const bool waiting = unread(host) != nullptr;
    auto* bar = new SnackBar(host, text, kind, true);
    bar->setToolTip(QStringLiteral("Tap to put it away"));
    bar->_queued = waiting;
    if (waiting) {
        bar->hide();
        return bar;
    }
    bar->place();
    bar->QLabel::show();
    // Below a short notice showing now, which is placed above it.
    for (SnackBar* other : barsOf(host))
        if (!other->_untilRead) {
            other->place();
            other->raise();
        }
    return bar;
}

void SnackBar::dismiss() {
    if (_dismissed) return;
    _timeout.cancel();
    _dismissed = true;
    setProperty("dismissed", true);
    hide();
    deleteLater();
    if (!_untilRead || _queued || !_host) return;
    // The next notice waiting to be read takes its place.
    for (SnackBar* next : barsOf(_host)) {
        if (!next->_queued) continue;
        next->_queued = false;
        next->place();
        next->QLabel::show();
        break;
    }
    for (SnackBar* other : barsOf(_host))
        if (!other->_untilRead) other->place();
}

void SnackBar::place() {
    if (!_host) return;
    const int width = _host->width() - 2 * kMargin;
    if (width <= 0) return;
    const int height = heightForWidth(width);
    int bottom = _host->height() - kMargin;
    // A short notice keeps the one waiting to be read in sight, above it.
    if (!_untilRead)
        if (SnackBar* waiting = unread(_host)) bottom = waiting->geometry().top() - kMargin / 2;
    setGeometry(kMargin, bottom - height, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}

// A tap on the notice puts it away early, as people expect of these notices.
void SnackBar::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    dismiss();
}
