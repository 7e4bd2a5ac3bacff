#include "UI/widgets/common/SnackBar.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <algorithm>
#include <functional>

#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"

namespace {

constexpr int kMargin = 12;
const char* const kObjectName = "SnackBar";

QWidget* hostOf(QWidget* context) {
    if (!context) return nullptr;
    QWidget* window = context->window();
    return window ? window : context;
}

// Widgets the bars keep clear of, in every window.
std::vector<QPointer<QWidget>>& clearOf() {
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

// Moves the bars of a window when its navigation moves, appears or goes.
class NavigationWatch : public QObject {
public:
    static NavigationWatch& instance() {
        static NavigationWatch* watch = new NavigationWatch;
        return *watch;
    }
    std::function<void(QWidget*)> placeAll;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
                if (placeAll) placeAll(static_cast<QWidget*>(watched)->window());
                break;
            default:
                break;
        }
        return false;
    }
};

// A press where a bar stands puts the bar away and goes on to the control under it: the
// bars take no mouse events, so a tap on a covered control is never only a dismissal.
class PressWatch : public QObject {
public:
    using Pressed = void (*)(QWidget* window, const QPoint& globalPosition);
    static void install(Pressed pressed) {
        static PressWatch* watch = nullptr;
        if (watch) return;
        watch = new PressWatch(pressed);
        qApp->installEventFilter(watch);
    }

    static void (*pointerMoved)(const QPoint& globalPosition);

private:
    explicit PressWatch(Pressed pressed) : _pressed(pressed) {}
    Pressed _pressed;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A pointer that comes over a short notice is reaching for what lies under it:
        // the notice makes way. The window hears every move, with or without a button.
        if (event->type() == QEvent::MouseMove && watched->isWindowType() && pointerMoved) {
            pointerMoved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
        // The same press is offered again, as a copy, to each parent a widget leaves it
        // to: only its first offer counts, or the notice that took the place of the one it
        // put away would go too.
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->globalPosition().toPoint();
        if (_seen && press->timestamp() == _lastTimestamp && at == _lastAt) return false;
        _seen = true;
        _lastTimestamp = press->timestamp();
        _lastAt = at;
        _pressed(static_cast<QWidget*>(watched)->window(), at);
        return false;
    }

    bool _seen = false;
    quint64 _lastTimestamp = 0;
    QPoint _lastAt;
};

void (*PressWatch::pointerMoved)(const QPoint&) = nullptr;

// The short notices showing, in any window: a move of the pointer looks only at these.
std::vector<QPointer<SnackBar>>& shortBars() {
    static std::vector<QPointer<SnackBar>> bars;
    return bars;
}

}  // namespace

void SnackBar::keepClearOf(QWidget* navigation) {
    if (!navigation) return;
    auto& widgets = clearOf();
    widgets.erase(std::remove(widgets.begin(), widgets.end(), nullptr), widgets.end());
    for (const QPointer<QWidget>& w : widgets)
        if (w == navigation) return;
    widgets.emplace_back(navigation);
    NavigationWatch& watch = NavigationWatch::instance();
    if (!watch.placeAll) watch.placeAll = [](QWidget* host) { placeAll(host); };
    navigation->installEventFilter(&watch);
    placeAll(hostOf(navigation));
}

QRect SnackBar::freeArea(QWidget* host) {
    if (!host) return {};
    QRect free = host->rect();
    for (const QPointer<QWidget>& w : clearOf()) {
        if (!w || !w->isVisible() || w->window() != host->window() || !host->isAncestorOf(w))
            continue;
        const QRect r(w->mapTo(host, QPoint(0, 0)), w->size());
        if (r.isEmpty()) continue;
        // Along the bottom edge (wider than tall): the bars stand above it; along a side:
        // beside it.
        if (r.width() >= r.height()) {
            if (r.top() > free.center().y()) free.setBottom(std::min(free.bottom(), r.top() - 1));
        } else if (r.center().x() < free.center().x()) {
            free.setLeft(std::max(free.left(), r.right() + 1));
        } else {
            free.setRight(std::min(free.right(), r.left() - 1));
        }
    }
    return free;
}

void SnackBar::placeAll(QWidget* host) {
    for (SnackBar* bar : barsOf(host))
        if (!bar->_queued) bar->place();
}

QColor SnackBar::colorOf(Kind kind) {
    // The theme's green, red and deep orange, darkened as far as white text on them
    // needs to stay readable.
    static const QColor success = text_contrast::fillUnderWhite(AppColors::green);
    static const QColor error = text_contrast::fillUnderWhite(AppColors::red);
    static const QColor warning = text_contrast::fillUnderWhite(QColor(0xFF, 0x57, 0x22));
    switch (kind) {
        case Kind::Success:
            return success;
        case Kind::Error:
            return error;
        case Kind::Warning:
            return warning;
    }
    return error;
}

// Only a pointer that comes in from outside: one resting where a notice appears, or
// moving on inside it, leaves it to be read.
void SnackBar::pointerMovedTo(const QPoint& globalPosition) {
    auto& bars = shortBars();
    if (bars.empty()) return;
    std::vector<QPointer<SnackBar>> entered;
    for (const QPointer<SnackBar>& bar : bars) {
        if (!bar || !bar->isVisible()) continue;
        const bool inside = bar->rect().contains(bar->mapFromGlobal(globalPosition));
        if (inside && !bar->_pointerInside) entered.push_back(bar);
        bar->_pointerInside = inside;
    }
    for (const QPointer<SnackBar>& bar : entered)
        if (bar) bar->dismiss();
}

void SnackBar::pressedAt(QWidget* window, const QPoint& globalPosition) {
    // The bars hit first: putting one away brings up the next one waiting, in its place,
    // which this press has not put away.
    std::vector<QPointer<SnackBar>> hit;
    for (SnackBar* bar : barsOf(window))
        if (bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(globalPosition)))
            hit.emplace_back(bar);
    for (const QPointer<SnackBar>& bar : hit)
        if (bar) bar->dismiss();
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
    setAttribute(Qt::WA_TransparentForMouseEvents);
    PressWatch::install(&SnackBar::pressedAt);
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
    auto& bars = shortBars();
    bars.erase(std::remove(bars.begin(), bars.end(), nullptr), bars.end());
    bars.emplace_back(bar);
    PressWatch::pointerMoved = &SnackBar::pointerMovedTo;
    bar->place();
    bar->QLabel::show();
    bar->raise();
    bar->_pointerInside = bar->rect().contains(bar->mapFromGlobal(QCursor::pos()));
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
    auto& bars = shortBars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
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
    const QRect free = freeArea(_host);
    const int width = free.width() - 2 * kMargin;
    if (width <= 0) return;
    const int height = heightForWidth(width);
    int bottom = free.bottom() + 1 - kMargin;
    // A short notice keeps the one waiting to be read in sight, above it.
    if (!_untilRead)
        if (SnackBar* waiting = unread(_host)) bottom = waiting->geometry().top() - kMargin / 2;
    setGeometry(free.left() + kMargin, bottom - height, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}
