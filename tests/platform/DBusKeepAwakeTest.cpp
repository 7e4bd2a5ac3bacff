/*
 * Drives DBusKeepAwake over a private bus on which the test itself plays the screen saver service
 * and records the calls it gets. Service and client are two connections in one process, and the
 * outcome of a call arrives through the event loop, so the tests wait with spinUntil before they
 * check it. A test that needs the bus skips when no daemon is available.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "platform/DBusKeepAwake.h"
#include "support/EventLoopWait.h"
#include "support/PrivateBus.h"
#include "utilities/DebugPrint.h"

namespace {

// A stand-in for the desktop's screen saver service on a private bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::vector<QString> calls;
    // Incremented before it is returned, so the first Inhibit answers 42 and the second 43, the
    // cookies the test expects back in UnInhibit.
    uint nextCookie = 41;

public Q_SLOTS:
    uint Inhibit(const QString& app, const QString& reason) {
        calls.push_back(QStringLiteral("Inhibit %1").arg(app));
        Q_UNUSED(reason);
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { calls.push_back(QStringLiteral("UnInhibit %1").arg(cookie)); }
};

}  // namespace

TEST(DBusKeepAwake, InhibitsWhileEnabledAndReleasesItsCookie) {
    PrivateBus bus({"keepawake-service", "keepawake-client"});
    if (bus.address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection service = QDBusConnection::connectToBus(bus.address, "keepawake-service");
    ASSERT_TRUE(service.isConnected());
    FakeScreenSaver saver;
    ASSERT_TRUE(service.registerObject("/org/freedesktop/ScreenSaver", &saver,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.ScreenSaver"));

    DBusKeepAwake keepAwake(QDBusConnection::connectToBus(bus.address, "keepawake-client"));
    keepAwake.setEnabled(true);
    // A repeated enable must not ask again: a second Inhibit would take the second place in calls,
    // where UnInhibit 42 is expected.
    keepAwake.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return keepAwake.isInhibiting(); }));
    keepAwake.setEnabled(false);
    ASSERT_TRUE(spinUntil([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls, (std::vector<QString>{"Inhibit Tonewell", "UnInhibit 42"}));

    // Switched off again before the service answered: the inhibition is released at once.
    keepAwake.setEnabled(true);
    // The event loop does not turn between these two calls, so the answer with cookie 43 cannot
    // have been handled yet. The release has to wait for it, as UnInhibit needs the cookie.
    keepAwake.setEnabled(false);
    ASSERT_TRUE(spinUntil([&] { return saver.calls.size() == 4; }));
    EXPECT_EQ(saver.calls[3], "UnInhibit 43");
    EXPECT_FALSE(keepAwake.isInhibiting());
}

TEST(DBusKeepAwake, DoesNothingWithoutABusOrService) {
    DBusKeepAwake noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                      "keepawake-none"));
    noBus.setEnabled(true);
    // isEnabled reports what was asked for and isInhibiting what was achieved, so they differ
    // here. No event loop runs before these checks: without a connection the refusal must be set
    // by the time setEnabled returns.
    EXPECT_TRUE(noBus.isEnabled());
    EXPECT_FALSE(noBus.isInhibiting());
    EXPECT_FALSE(noBus.refusal().isEmpty()) << "the switch says why the screen is not kept on";
    QDBusConnection::disconnectFromBus("keepawake-none");

    PrivateBus bus({"keepawake-service", "keepawake-client"});
    if (bus.address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not available";
    DBusKeepAwake noService(QDBusConnection::connectToBus(bus.address, "keepawake-client"));
    noService.setEnabled(true);
    // The failed call comes back as an error and leaves the switch off.
    EXPECT_TRUE(spinUntil([] {
        return DebugConsole::instance().text().contains("Keep screen awake is not available");
    }));
    EXPECT_FALSE(noService.isInhibiting());
    EXPECT_FALSE(noService.refusal().isEmpty());
    noService.setEnabled(false);
    EXPECT_TRUE(noService.refusal().isEmpty()) << "nothing is refused while it is not wanted";
}

#include "DBusKeepAwakeTest.moc"
