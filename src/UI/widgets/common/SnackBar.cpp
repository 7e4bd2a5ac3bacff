#include "UI/widgets/common/SnackBar.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLayout>
#include <QMouseEvent>
#include <algorithm>

#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"
#include "UI/widgets/common/WindowPage.h"

namespace {

constexpr int kMargin = 12;
// Between two notices of a stack.
constexpr int kGap = 6;
// At most this many stand in sight at once, in at most this share of the window's height.
constexpr int kMaxInSight = 3;
constexpr double kMaxShare = 0.5;
constexpr int kFontPx = 16;
const char* const kObjectName = "SnackBar";
// What a dialog grew by to make room for its notices.
const char* const kRoomProperty = "snackBarRoom";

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

int severity(SnackBar::Kind kind) {
    switch (kind) {
        case SnackBar::Kind::Success:
            return 0;
        case SnackBar::Kind::Info:
            return 1;
        case SnackBar::Kind::Warning:
            return 2;
        case SnackBar::Kind::Error:
            return 3;
    }
    return 3;
}

// A page over the whole window hides the navigation under it: the bars need not keep
// clear of what the user cannot see.
bool coveredByWindowPage(QWidget* host, QWidget* widget) {
    for (auto* page : host->findChildren<WindowPage*>(QString(), Qt::FindDirectChildrenOnly))
        if (page->isVisible() && !page->isAncestorOf(widget) &&
            page->geometry().intersects(QRect(widget->mapTo(host, QPoint(0, 0)), widget->size())))
            return true;
    return false;
}

// A dialog has no page to lay out above the strip: it grows by the strip, and its layout
// keeps the controls where they were.
void makeRoomInDialog(QWidget* host, int room) {
    auto* dialog = qobject_cast<QDialog*>(host);
    if (!dialog || !dialog->layout()) return;
    const int had = dialog->property(kRoomProperty).toInt();
    if (had == room) return;
    dialog->setProperty(kRoomProperty, room);
    QMargins m = dialog->layout()->contentsMargins();
    m.setBottom(m.bottom() - had + room);
    dialog->layout()->setContentsMargins(m);
    if (!dialog->isMaximized() && !dialog->isFullScreen()) {
        dialog->setMinimumHeight(std::max(0, dialog->minimumHeight() - had + room));
        dialog->resize(dialog->width(), dialog->height() - had + room);
    }
}

}  // namespace

SnackBarPlacement& SnackBarPlacement::instance() {
    static auto* placement = new SnackBarPlacement;
    return *placement;
}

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
        if (coveredByWindowPage(host, w)) continue;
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

int SnackBar::stripTop(QWidget* host) {
    host = hostOf(host);
    if (!host) return 0;
    int top = host->height();
    for (SnackBar* bar : barsOf(host))
        if (bar->_inSight) top = std::min(top, bar->geometry().top() - kMargin / 2);
    return std::max(0, top);
}

void SnackBar::placeAll(QWidget* host) {
    if (!host) return;
    // Making room may resize the host, which asks again.
    static bool placing = false;
    if (placing) return;
    placing = true;
    const std::vector<SnackBar*> bars = barsOf(host);
    QRect free = freeArea(host);
    const int width = free.width() - 2 * kMargin;
    // Which stand in sight: the newest, then the failures, then the rest, the newer first,
    // as long as they fit.
    std::vector<SnackBar*> order(bars.rbegin(), bars.rend());
    std::stable_partition(order.begin() + (order.empty() ? 0 : 1), order.end(),
                          [](SnackBar* b) { return b->_kind == Kind::Error; });
    const int had = host->property(kRoomProperty).toInt();
    const int room = std::max(0, int((free.height() - had) * kMaxShare));
    std::vector<SnackBar*> inSight;
    int taken = 0;
    for (SnackBar* bar : order) {
        if (width <= 0 || int(inSight.size()) >= kMaxInSight) break;
        bar->_more->hide();
        bar->setContentsMargins(16, 12, 16, 12);
        const int h = bar->heightForWidth(width);
        if (!inSight.empty() && taken + kGap + h > room) continue;
        taken += (inSight.empty() ? 0 : kGap) + h;
        inSight.push_back(bar);
    }
    for (SnackBar* bar : bars) {
        bar->_inSight = std::find(inSight.begin(), inSight.end(), bar) != inSight.end();
        if (!bar->_inSight) bar->hide();
    }
    // Stacked in the order they came, the newest at the bottom; the top one counts those
    // out of sight.
    std::vector<SnackBar*> stack;
    for (SnackBar* bar : bars)
        if (bar->_inSight) stack.push_back(bar);
    const int waiting = int(bars.size() - stack.size());
    if (!stack.empty() && waiting > 0) {
        SnackBar* top = stack.front();
        top->_more->setText(QStringLiteral("+%1 more").arg(waiting));
        top->_more->adjustSize();
        top->setContentsMargins(16, 12, 16 + top->_more->width() + 8, 12);
        top->_more->show();
    }
    int total = 0;
    for (SnackBar* bar : stack) total += bar->heightForWidth(width) + kGap;
    makeRoomInDialog(host, stack.empty() ? 0 : total - kGap + kMargin + kMargin / 2);
    free = freeArea(host);
    int bottom = free.bottom() + 1 - kMargin;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        SnackBar* bar = *it;
        const int h = bar->heightForWidth(width);
        bar->setGeometry(free.left() + kMargin, bottom - h, width, h);
        if (bar->_more->isVisible()) bar->_more->move(bar->width() - bar->_more->width() - 12, 12);
        bar->QLabel::show();
        bar->raise();
        bottom -= h + kGap;
    }
    placing = false;
    Q_EMIT SnackBarPlacement::instance().changed(host);
}

QColor SnackBar::colorOf(Kind kind) {
    // The theme's green, red, deep orange and blue, darkened as far as white text on them
    // needs to stay readable. Progress is blue: it is no failure.
    static const QColor success = text_contrast::fillUnderWhite(AppColors::green);
    static const QColor error = text_contrast::fillUnderWhite(AppColors::red);
    static const QColor warning = text_contrast::fillUnderWhite(QColor(0xFF, 0x57, 0x22));
    static const QColor info = text_contrast::fillUnderWhite(AppColors::blue);
    switch (kind) {
        case Kind::Success:
            return success;
        case Kind::Error:
            return error;
        case Kind::Warning:
            return warning;
        case Kind::Info:
            return info;
    }
    return error;
}

SnackBar::SnackBar(QWidget* host, Kind kind, bool untilRead)
    : QLabel(host), _kind(kind), _untilRead(untilRead), _host(host) {
    static quint64 made = 0;
    _serial = ++made;
    setObjectName(QString::fromLatin1(kObjectName));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(kFontPx);
    setFont(f);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colorOf(kind));
    p.setColor(QPalette::WindowText, AppColors::white);
    setPalette(p);
    setToolTip(QStringLiteral("Click to put it away"));
    setCursor(Qt::PointingHandCursor);
    _more = new QLabel(this);
    _more->setObjectName(QStringLiteral("SnackBarMore"));
    QFont mf = font();
    mf.setPixelSize(13);
    mf.setBold(true);
    _more->setFont(mf);
    _more->setAttribute(Qt::WA_TransparentForMouseEvents);
    _more->hide();
    host->installEventFilter(this);
}

SnackBar::~SnackBar() {
    _timeout.cancel();
}

std::vector<SnackBar*> SnackBar::barsOf(QWidget* host) {
    std::vector<SnackBar*> bars;
    if (!host) return bars;
    for (auto* bar : host->findChildren<SnackBar*>(QString::fromLatin1(kObjectName),
                                                   Qt::FindDirectChildrenOnly))
        if (!bar->_dismissed) bars.push_back(bar);
    // In the order they came (raising one changes the order of the children).
    std::sort(bars.begin(), bars.end(),
              [](const SnackBar* a, const SnackBar* b) { return a->_serial < b->_serial; });
    return bars;
}

std::vector<SnackBar*> SnackBar::all(QWidget* context) {
    return barsOf(hostOf(context));
}

SnackBar* SnackBar::current(QWidget* context) {
    const std::vector<SnackBar*> bars = barsOf(hostOf(context));
    return bars.empty() ? nullptr : bars.back();
}

SnackBar* SnackBar::unread(QWidget* context) {
    const std::vector<SnackBar*> bars = barsOf(hostOf(context));
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        if ((*it)->_untilRead) return *it;
    return nullptr;
}

int SnackBar::queuedUnread(QWidget* context) {
    int n = 0;
    for (SnackBar* bar : barsOf(hostOf(context))) n += bar->_inSight ? 0 : 1;
    return n;
}

ResultCallback<QString> SnackBar::failureReporter(QWidget* context) {
    QPointer<QWidget> where(context);
    return [where](const Result<QString>& result) {
        if (!result.ok() && where) show(where, result.error, Kind::Error);
    };
}

void SnackBar::setLines(const QStringList& lines) {
    _lines = lines;
    refreshText();
}

void SnackBar::refreshText() {
    QString text = _lines.join(QLatin1Char('\n'));
    if (_heading && _lines.size() > 1)
        text = _heading(int(_lines.size())) + QLatin1Char('\n') + text;
    setText(text);
    setAccessibleName(text);
}

SnackBar* SnackBar::add(QWidget* host, SnackBar* bar) {
    // Made hidden, so placing it is what brings it up.
    bar->hide();
    placeAll(host);
    return bar;
}

SnackBar* SnackBar::show(QWidget* context, const QString& text, Kind kind, int durationMs) {
    QWidget* host = hostOf(context);
    if (!host) return nullptr;
    // A short notice makes way for the next one; a failure stays its time, unless the
    // next one says it again.
    for (SnackBar* old : barsOf(host))
        if (!old->_untilRead && (old->_kind != Kind::Error || old->text() == text)) {
            old->_dismissed = true;
            old->_timeout.cancel();
            old->hide();
            old->deleteLater();
        }
    auto* bar = new SnackBar(host, kind, false);
    bar->setLines(text.split(QLatin1Char('\n')));
    QPointer<SnackBar> self(bar);
    bar->_timeout = Scheduler::instance().singleShot(std::max(0, durationMs), [self] {
        if (self) self->dismiss();
    });
    return add(host, bar);
}

SnackBar* SnackBar::showUntilRead(QWidget* context, const QString& text, Kind kind) {
    QWidget* host = hostOf(context);
    if (!host) return nullptr;
    // Told again: it comes up as the newest, once.
    for (SnackBar* old : barsOf(host))
        if (old->_untilRead && old->_group.isEmpty() && old->text() == text) {
            old->_dismissed = true;
            old->hide();
            old->deleteLater();
        }
    auto* bar = new SnackBar(host, kind, true);
    bar->setLines(text.split(QLatin1Char('\n')));
    return add(host, bar);
}

SnackBar* SnackBar::showInGroup(QWidget* context, const QString& group, const QString& line,
                                Kind kind, std::function<QString(int)> heading) {
    QWidget* host = hostOf(context);
    if (!host) return nullptr;
    SnackBar* bar = nullptr;
    for (SnackBar* old : barsOf(host))
        if (old->_group == group) bar = old;
    QStringList lines;
    std::vector<Kind> kinds;
    if (bar) {
        lines = bar->_lines;
        kinds = bar->_lineKinds;
        // The news comes up as the newest.
        bar->_dismissed = true;
        bar->hide();
        bar->deleteLater();
    }
    if (!lines.contains(line)) {
        lines << line;
        kinds.push_back(kind);
    }
    Kind worst = kinds.front();
    for (Kind k : kinds)
        if (severity(k) > severity(worst)) worst = k;
    auto* fresh = new SnackBar(host, worst, true);
    fresh->_group = group;
    fresh->_lineKinds = std::move(kinds);
    fresh->_heading = std::move(heading);
    fresh->setLines(lines);
    return add(host, fresh);
}

bool SnackBar::withdraw(QWidget* context, const QString& line) {
    QWidget* host = hostOf(context);
    bool said = false;
    for (SnackBar* bar : barsOf(host)) {
        const qsizetype at = bar->_lines.indexOf(line);
        if (at < 0) continue;
        said = true;
        QStringList lines = bar->_lines;
        lines.removeAt(at);
        if (size_t(at) < bar->_lineKinds.size())
            bar->_lineKinds.erase(bar->_lineKinds.begin() + at);
        if (lines.isEmpty()) {
            bar->_dismissed = true;
            bar->_timeout.cancel();
            bar->hide();
            bar->deleteLater();
        } else {
            bar->setLines(lines);
        }
    }
    if (said) placeAll(host);
    return said;
}

void SnackBar::dismiss() {
    if (_dismissed) return;
    _timeout.cancel();
    _dismissed = true;
    hide();
    deleteLater();
    // The others close up, and one out of sight comes up.
    placeAll(_host);
}

// The press is the notice's alone: it puts the notice away when the button is let go, so
// that nothing under it gets half a click once it has gone.
void SnackBar::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void SnackBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        dismiss();
}

void SnackBar::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize && !_dismissed) {
        // Once for all the bars of the host: the oldest one asks.
        const std::vector<SnackBar*> bars = barsOf(_host);
        if (!bars.empty() && bars.front() == this) placeAll(_host);
    }
    return QLabel::eventFilter(watched, event);
}
