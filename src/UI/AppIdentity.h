#pragma once

#include <QIcon>
#include <QString>

// How the desktop knows the program: the reverse-DNS id its desktop entry, icon and
// metainfo are installed under, and the application icon.
class AppIdentity {
public:
    static QString appId();
    // The program's own icon (the one installed for the desktop entry).
    static QIcon icon();
    // Gives the application its desktop file name and every window the icon, so a task
    // bar groups the windows under the menu entry and shows its icon.
    static void apply();
};
