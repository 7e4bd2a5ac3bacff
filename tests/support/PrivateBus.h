#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// A session bus of the test's own (empty address when dbus-daemon is missing). The named
// connections the test makes to it are dropped with it.
class PrivateBus {
public:
    explicit PrivateBus(QStringList connectionNames = {}) : _names(std::move(connectionNames)) {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) return;
        _daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!_daemon.waitForStarted(5000) || !_daemon.waitForReadyRead(5000)) return;
        address = QString::fromUtf8(_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : _names) QDBusConnection::disconnectFromBus(name);
        _daemon.kill();
        _daemon.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address;

private:
    QStringList _names;
    QProcess _daemon;
};
