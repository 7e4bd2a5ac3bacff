#pragma once

#include <QString>

// News for the user that must outlive the window, or that comes with no window at all
// (changes that could not be written at quit, a second start that found no window to
// bring forward): a notification through the desktop's org.freedesktop.Notifications
// service on the session bus. Without a session bus or the service it does nothing.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Sends at once and waits for the service at most a second: the program may be about
    // to end.
    virtual void notify(const QString& summary, const QString& body) = 0;

    // The notifier in use: the desktop's unless a test installed another.
    static DesktopNotifier& instance();
    // Installs n (not owned); nullptr returns to the desktop's.
    static void setInstance(DesktopNotifier* n);
};
