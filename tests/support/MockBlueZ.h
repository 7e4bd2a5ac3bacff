#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A mock BlueZ on a private D-Bus bus: a dbus-daemon of its own and python-dbusmock
// running the BLE-MIDI template (tests/support/mock_bluez_midi.py). Both processes are
// started by start() and ended by the destructor.
//
// Qt Bluetooth takes the system bus from DBUS_SYSTEM_BUS_ADDRESS and picks its BlueZ
// backend once per process, so the code under test runs in a child process that gets
// childEnvironment(); inside it, MockBlueZ::client() drives the mock.
class MockBlueZ {
public:
    // The interpreter that has python3-dbusmock on Debian.
    static constexpr const char* kPython = "/usr/bin/python3";

    MockBlueZ() = default;
    ~MockBlueZ();
    MockBlueZ(const MockBlueZ&) = delete;
    MockBlueZ& operator=(const MockBlueZ&) = delete;

    // Why the mock cannot run on this machine; empty when it can.
    static QString unavailableReason();

    // Starts the bus (and, with withBlueZ, the mock on it). Waits, with a deadline, until
    // the mock has its name on the bus.
    bool start(bool withBlueZ, QString* error);
    // Starts the mock on the bus start() made, as the system's service starting late
    // would; with adapter, that adapter is there before the mock answers any call.
    bool startBlueZ(QString* error, const QString& adapter = {});
    QString busAddress() const { return _address; }

    // The environment for a child that must see this bus as its system bus.
    QProcessEnvironment childEnvironment() const;

    // ---- in the child: calls on the mock's control interface (org.bluez.Mock).
    // Returns the reply's first argument as text (lists joined by '\n'); on a D-Bus error
    // returns "error: <message>".
    static QString call(const QString& method, const QVariantList& args = {});
    static QStringList callList(const QString& method, const QVariantList& args = {});

private:
    QTemporaryDir _dir;
    QProcess _bus;
    QProcess _mock;
    QString _address;
};
