#include "platform/QuitSignals.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/FileRewriter.h"
#include "utilities/DebugPrint.h"

namespace {

int g_wakeFds[2] = {-1, -1};
sem_t g_quitAsked;
std::atomic<bool> g_taken{false};

// How long the event loop has to take a quit before a quit that costs nothing ends the
// program without it: a start that reads a very large library keeps the event loop busy
// for seconds, and the session does not wait for that.
constexpr auto kEventLoopAnswer = std::chrono::milliseconds(400);

void watchForAnUnansweredQuit() {
    while (::sem_wait(&g_quitAsked) != 0) {
    }
    const auto deadline = std::chrono::steady_clock::now() + kEventLoopAnswer;
    while (!g_taken && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // What is owed a file is written by the event loop's own quit, however late.
    if (g_taken || !FileRewriter::nothingOwed()) return;
    std::fputs("Quit requested while busy, with nothing to write; ending now\n", stderr);
    std::fflush(nullptr);
    std::_Exit(0);
}

void onSignal(int signal) {
    // Only what is safe in a signal handler: the next one of this kind ends the program.
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    ::sigaction(signal, &dflt, nullptr);
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(g_wakeFds[0], &byte, 1);
    ::sem_post(&g_quitAsked);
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
                         g_taken = true;
                         debugPrint(QStringLiteral("Quit requested by signal %1").arg(byte));
                         if (onQuit) onQuit();
                     });
    ::sem_init(&g_quitAsked, 0, 0);
    std::thread(watchForAnUnansweredQuit).detach();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}
