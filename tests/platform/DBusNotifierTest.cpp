#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "platform/DBusNotifier.h"
#include "support/EventLoopWait.h"
#include "support/PrivateBus.h"

namespace {

// A stand-in for the desktop's notification service, answering on its own thread as the
// real one does, so the notifier's blocking call is answered.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received;

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        received << QStringLiteral("%1|%2|%3|%4").arg(app, summary, body).arg(timeout);
        return 7;
    }
};

}  // namespace

// The news at quit (what could not be written) must reach the desktop before the program
// ends: the call waits for the service's answer, and a desktop without the service costs
// nothing but the attempt.
TEST(DBusNotifier, SendsTheNotificationAndWaitsForTheServicesAnswer) {
    PrivateBus bus({"notify-service", "notify-client", "notify-none"});
    if (bus.address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not available";

    DBusNotifier withoutService(QDBusConnection::connectToBus(bus.address, "notify-none"));
    withoutService.notify("Nobody", "listens");  // returns, having said so

    QThread serviceThread;
    serviceThread.start();
    auto* service = new FakeNotifications;
    service->moveToThread(&serviceThread);
    QDBusConnection serviceBus = QDBusConnection::connectToBus(bus.address, "notify-service");
    ASSERT_TRUE(serviceBus.registerObject("/org/freedesktop/Notifications", service,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService("org.freedesktop.Notifications"));

    DBusNotifier notifier(QDBusConnection::connectToBus(bus.address, "notify-client"));
    notifier.notify("Tonewell could not save everything", "These changes could not be written.");
    QStringList received;
    QMetaObject::invokeMethod(
        service, [&] { received = service->received; }, Qt::BlockingQueuedConnection);
    EXPECT_EQ(received,
              QStringList{"Tonewell|Tonewell could not save everything|These changes could not "
                          "be written.|-1"})
        << "sent before notify() returned";
    serviceBus.unregisterObject("/org/freedesktop/Notifications");
    service->deleteLater();  // on its thread, as it ends
    serviceThread.quit();
    serviceThread.wait();
}

#include "DBusNotifierTest.moc"
