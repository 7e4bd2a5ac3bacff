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

SnackBar::SnackBar(QWidget* host, const QString& text, Kind kind)
    : QLabel(text, host), _kind(kind), _host(host) {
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

SnackBar* SnackBar::current(QWidget* context) {
    QWidget* host = hostOf(context);
    if (!host) return nullptr;
    for (auto* bar : host->findChildren<SnackBar*>(QString::fromLatin1(kObjectName),
                                                   Qt::FindDirectChildrenOnly)) {
        if (!bar->property("dismissed").toBool()) return bar;
    }
    return nullptr;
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
    if (SnackBar* old = current(host)) old->dismiss();

    auto* bar = new SnackBar(host, text, kind);
    bar->place();
    bar->QLabel::show();
    bar->raise();
    QPointer<SnackBar> self(bar);
    bar->_timeout = Scheduler::instance().singleShot(std::max(0, durationMs), [self] {
        if (self) self->dismiss();
    });
    return bar;
}

void SnackBar::dismiss() {
    _timeout.cancel();
    setProperty("dismissed", true);
    hide();
    deleteLater();
}

void SnackBar::place() {
    if (!_host) return;
    const int width = _host->width() - 2 * kMargin;
    if (width <= 0) return;
    const int height = heightForWidth(width);
    setGeometry(kMargin, _host->height() - kMargin - height, width, height);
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
