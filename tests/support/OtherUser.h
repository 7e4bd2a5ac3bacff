#pragma once

#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <optional>

// Takes on another user's identity (every thread of the process) while it lives, so a
// file can be writable but not readable even when the tests run as root.
class AsOtherUser {
public:
    AsOtherUser() {
        if (::geteuid() != 0) return;
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) return;
        _uid = nobody->pw_uid;
        _gid = nobody->pw_gid;
    }
    ~AsOtherUser() { leave(); }
    // Hands path to the user taken on (when there is one).
    void give(const QString& path) const {
        if (_uid) (void)!::chown(QFile::encodeName(path).constData(), *_uid, *_gid);
    }
    bool enter() {
        if (!_uid) return true;
        _entered = ::setegid(*_gid) == 0 && ::seteuid(*_uid) == 0;
        return _entered;
    }
    void leave() {
        if (!_entered) return;
        (void)!::seteuid(0);
        (void)!::setegid(0);
        _entered = false;
    }

private:
    std::optional<uid_t> _uid;
    std::optional<gid_t> _gid;
    bool _entered = false;
};
