#include "UI/widgets/common/SnackBar.h"

#include <QPointer>

#include "utilities/Scheduler.h"

SnackBar::SnackBar(QWidget* window, const QString& text, Kind kind)
    : QLabel(text, window), _kind(kind) {
    setObjectName(QStringLiteral("SnackBar"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    const char* colour = kind == Kind::Success ? "#4CAF50"
                         : kind == Kind::Error ? "#F44336"
                                               : "#FF5722";
    setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 20px; padding: 12px;")
                      .arg(QLatin1String(colour)));
}

SnackBar* SnackBar::current(QWidget* context) {
    if (!context) return nullptr;
    for (SnackBar* s :
         context->window()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (s->isVisible()) return s;
    return nullptr;
}

SnackBar* SnackBar::show(QWidget* context, const QString& text, Kind kind, int durationMs) {
    if (!context) return nullptr;
    QWidget* window = context->window();
    if (SnackBar* old = current(context)) {
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBar(window, text, kind);
    const int h = bar->heightForWidth(window->width());
    bar->setGeometry(0, window->height() - std::max(h, 48), window->width(), std::max(h, 48));
    bar->QLabel::show();
    bar->raise();
    QPointer<SnackBar> guard(bar);
    Scheduler::instance().singleShot(durationMs, [guard] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
    });
    return bar;
}
