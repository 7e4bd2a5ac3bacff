#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "utilities/Async.h"

// The native half of the audio picker: turns a stored file bookmark into a file
// address, and may report renewed bookmarks through AudioPicker::handleCall. This
// system keeps no file bookmarks, so its half answers every request with a failure.
class AudioPickerPlatform {
public:
    virtual ~AudioPickerPlatform() = default;
    // Answers "pick_audio_bookmark_to_url" for {"bookmark": path}; the answer should be
    // a text.
    virtual void invoke(const QString& method, const QVariantMap& arguments,
                        ResultCallback<QVariant> done) = 0;
};

// The program's side of the "audio_picker" channel.
class AudioPicker {
public:
    using BookmarkCallback = std::function<void(const QString& oldPath, const QString& newPath)>;

    static AudioPicker& instance();
    // Installs p (not owned) as the native half; nullptr returns to this system's own.
    static void setPlatformForTests(AudioPickerPlatform* p);
    static void resetForTests();

    // The file address for a stored "iosbm:" path (passed whole, prefix included). Fails
    // when the native half fails or answers anything but a text.
    void iosBookmarkToUrl(const QString& path, ResultCallback<QString> done);

    void setBookmarkCallback(BookmarkCallback cb) { _bookmarkCallback = std::move(cb); }

    // A call from the native half. "updateBookmark" takes a list of two texts (old and
    // new path) and hands them to the bookmark callback; a list whose first two
    // elements are not texts is answered with an error. Other methods do nothing.
    Status handleCall(const QString& method, const QVariant& arguments);

private:
    BookmarkCallback _bookmarkCallback;
};
