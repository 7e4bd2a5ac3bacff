/*
 * Runs a private D-Bus daemon in a temporary folder and, on it, a python-dbusmock process that
 * plays org.bluez. start() brings up the bus and learns its address, which startBlueZ() and
 * childEnvironment() then hand on as the system bus address. call() and callList() go through the
 * system bus of the calling process, so they reach the mock only in a process that was itself
 * started with that address.
 */
#include "support/MockBlueZ.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

QString templatePath() {
    return QStringLiteral(TONEWELL_SOURCE_DIR "/tests/support/mock_bluez_midi.py");
}

// Asks politely first and kills after three seconds; the short wait after the kill lets the
// process be reaped before its QProcess is destroyed.
void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
    }
}

}  // namespace

MockBlueZ::~MockBlueZ() {
    // The mock goes first, while the bus it is connected to still runs.
    stop(_mock);
    stop(_bus);
}

QString MockBlueZ::unavailableReason() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon is not installed (Debian package dbus-daemon)");
    if (!QFileInfo(QString::fromLatin1(kPython)).isExecutable())
        return QStringLiteral("%1 is missing").arg(QString::fromLatin1(kPython));
    QProcess probe;
    // Importing the module in the same interpreter that later runs the mock shows whether it is
    // installed for that one.
    probe.start(QString::fromLatin1(kPython),
                {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    if (!probe.waitForFinished(15000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return QStringLiteral("python3-dbusmock is not installed for %1")
            .arg(QString::fromLatin1(kPython));
    if (!QFileInfo::exists(templatePath())) return QStringLiteral("the mock template is missing");
    return {};
}

bool MockBlueZ::start(bool withBlueZ, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!_dir.isValid()) return fail(QStringLiteral("no temporary folder"));
    const QString socket = _dir.filePath(QStringLiteral("bus"));
    _bus.setProcessChannelMode(QProcess::SeparateChannels);
    // With --nofork the daemon stays the direct child, so stop() reaches it, and --print-address=1
    // writes the address to standard output.
    _bus.start(
        QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
        {QStringLiteral("--session"), QStringLiteral("--nofork"),
         QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:path=") + socket});
    if (!_bus.waitForStarted(5000)) return fail(QStringLiteral("dbus-daemon did not start"));
    QDeadlineTimer deadline(10000);
    QByteArray line;
    // The address may come in pieces, so reading goes on until the line ends or ten seconds have
    // passed.
    while (!line.contains('\n') && !deadline.hasExpired()) {
        if (!_bus.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        line += _bus.readAllStandardOutput();
    }
    _address = QString::fromUtf8(line).trimmed();
    if (_address.isEmpty())
        return fail(QStringLiteral("dbus-daemon gave no address: ") +
                    QString::fromUtf8(_bus.readAllStandardError()));
    // Without BlueZ the bus runs with no org.bluez on it, and startBlueZ() can still add it later.
    return !withBlueZ || startBlueZ(error);
}

bool MockBlueZ::startBlueZ(QString* error, const QString& adapter) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (_address.isEmpty()) return fail(QStringLiteral("no bus to start the mock on"));
    // Counts from before the process starts, so a slow start leaves less time for the name to
    // appear.
    QDeadlineTimer deadline(10000);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), _address);
    if (!adapter.isEmpty()) env.insert(QStringLiteral("TONEWELL_MOCK_BLUEZ_ADAPTER"), adapter);
    _mock.setProcessEnvironment(env);
    // Merged so that the failure message below can quote Python's error output too.
    _mock.setProcessChannelMode(QProcess::MergedChannels);
    _mock.start(QString::fromLatin1(kPython), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                               QStringLiteral("--template"), templatePath()});
    if (!_mock.waitForStarted(5000)) return fail(QStringLiteral("dbusmock did not start"));

    // The object's address keeps the connection name distinct between instances alive at once.
    const QString probeName =
        QStringLiteral("tonewell-mock-bluez-probe-%1").arg(reinterpret_cast<quintptr>(this));
    bool registered = false;
    {
        // Lives in its own block so that this connection object is gone before disconnectFromBus
        // drops the name.
        QDBusConnection probe = QDBusConnection::connectToBus(_address, probeName);
        while (probe.isConnected() && !deadline.hasExpired()) {
            // A running process is not enough: the mock can be used only once it owns the
            // org.bluez name.
            if (probe.interface()->isServiceRegistered(QStringLiteral("org.bluez"))) {
                registered = true;
                break;
            }
            // A mock that has already exited will not register, so there is no point in waiting
            // out the deadline.
            if (_mock.state() == QProcess::NotRunning) break;
            QThread::msleep(20);
        }
    }
    QDBusConnection::disconnectFromBus(probeName);
    if (!registered)
        return fail(QStringLiteral("the mock BlueZ did not come up: ") +
                    QString::fromUtf8(_mock.readAll()));
    return true;
}

QProcessEnvironment MockBlueZ::childEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Empty until start() has succeeded in reading an address, so call this afterwards.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), _address);
    // Qt Bluetooth uses its BlueZ D-Bus backend only from this BlueZ version on; the mock
    // cannot be asked for a version.
    env.insert(QStringLiteral("BLUETOOTH_FORCE_DBUS_LE_VERSION"), QStringLiteral("5.66"));
    return env;
}

QString MockBlueZ::call(const QString& method, const QVariantList& args) {
    // A list reply of "a" and "b" becomes two lines of text, and an empty reply an empty string.
    const QStringList parts = callList(method, args);
    return parts.join(QLatin1Char('\n'));
}

QStringList MockBlueZ::callList(const QString& method, const QVariantList& args) {
    QDBusInterface mock(QStringLiteral("org.bluez"), QStringLiteral("/"),
                        QStringLiteral("org.bluez.Mock"), QDBusConnection::systemBus());
    const QDBusMessage reply = mock.callWithArgumentList(QDBus::Block, method, args);
    // Errors come back as ordinary text with the prefix "error: ", so callers must look for it.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return {QStringLiteral("error: ") + reply.errorMessage()};
    if (reply.arguments().isEmpty()) return {};
    const QVariant first = reply.arguments().constFirst();
    // A plain string also converts to a QStringList, so it is ruled out here and handled below as
    // a single item.
    if (first.canConvert<QStringList>() && first.typeId() != QMetaType::QString)
        return first.toStringList();
    return {first.toString()};
}
