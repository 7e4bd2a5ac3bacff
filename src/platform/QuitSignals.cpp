#include "platform/QuitSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#include "utilities/DebugPrint.h"

namespace {

int g_wakeFds[2] = {-1, -1};

void onSignal(int signal) {
    // Only what is safe in a signal handler: the next one of this kind ends the program.
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    ::sigaction(signal, &dflt, nullptr);
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(g_wakeFds[0], &byte, 1);
}

}  // namespace

void QuitSignals::install(std::function<void()> onQuit) {
    if (g_wakeFds[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_wakeFds) != 0) {
        debugPrint(QStringLiteral("Quit requests from the system are not handled"));
        return;
    }
    auto* notifier =
        new QSocketNotifier(g_wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [onQuit = std::move(onQuit)]() {
                         unsigned char byte = 0;
                         bool any = false;
                         while (::read(g_wakeFds[1], &byte, 1) == 1) any = true;
                         if (!any) return;
                         debugPrint(QStringLiteral("Quit requested by signal %1").arg(byte));
                         if (onQuit) onQuit();
                     });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}
