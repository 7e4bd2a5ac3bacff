#pragma once

#include <QDBusConnection>

#include "platform/DesktopNotifier.h"

// DesktopNotifier over a D-Bus connection (the session bus in production).
class DBusNotifier final : public DesktopNotifier {
public:
    explicit DBusNotifier(const QDBusConnection& bus) : _bus(bus) {}
    void notify(const QString& summary, const QString& body) override;

    static constexpr int kAnswerWaitMs = 1000;

private:
    QDBusConnection _bus;
};
