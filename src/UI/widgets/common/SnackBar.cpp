#include "UI/widgets/common/SnackBar.h"

SnackBar::SnackBar(QWidget* host, const QString& text, Kind kind)
    : QLabel(text, host), _kind(kind) {
    setObjectName(QStringLiteral("SnackBar"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("color: white; font-size: 20px; padding: 12px; background: %1;")
                      .arg(colorOf(kind).name()));
}

QColor SnackBar::colorOf(Kind kind) {
    switch (kind) {
        case Kind::Success:
            return QColor(0x4C, 0xAF, 0x50);
        case Kind::Error:
            return QColor(0xF4, 0x43, 0x36);
        case Kind::Warning:
            return QColor(0xFF, 0x57, 0x22);
    }
    return {};
}

SnackBar* SnackBar::show(QWidget* context, const QString& text, Kind kind, int durationMs) {
    if (!context) return nullptr;
    QWidget* host = context->window();
    if (SnackBar* old = current(context)) delete old;
    auto* bar = new SnackBar(host, text, kind);
    bar->setGeometry(0, std::max(0, host->height() - 56), host->width(), 56);
    bar->QLabel::show();
    bar->raise();
    QPointer<SnackBar> guard(bar);
    bar->_timeout = Scheduler::instance().singleShot(durationMs, [guard] {
        if (guard) guard->deleteLater();
    });
    return bar;
}

SnackBar* SnackBar::current(QWidget* context) {
    if (!context) return nullptr;
    return context->window()->findChild<SnackBar*>(QString(), Qt::FindDirectChildrenOnly);
}
