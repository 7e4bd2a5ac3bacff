/*
 * Passes bookmark requests to a replaceable native half and checks its loosely typed answers
 * before callers see them. Requests go out through platform(), which falls back to a half that
 * refuses everything; calls coming the other way enter through handleCall and end in the bookmark
 * callback.
 */
#include "audio_picker/AudioPicker.h"

namespace {

// No file bookmarks exist on this system: a stored bookmark path cannot be opened.
class NullAudioPickerPlatform final : public AudioPickerPlatform {
public:
    // Answers before returning, so the caller's callback can run inside its own request.
    void invoke(const QString&, const QVariantMap&, ResultCallback<QVariant> done) override {
        if (done)
            done(Result<QVariant>::failure(
                QStringLiteral("File bookmarks are not supported on this system")));
    }
};

// Borrowed: whoever installs it must keep it alive until it is replaced. g_picker below is owned
// here.
AudioPickerPlatform* g_platform = nullptr;
AudioPicker* g_picker = nullptr;

AudioPickerPlatform& platform() {
    static NullAudioPickerPlatform null;
    return g_platform ? *g_platform : null;
}

}  // namespace

AudioPicker& AudioPicker::instance() {
    if (!g_picker) g_picker = new AudioPicker();
    return *g_picker;
}

void AudioPicker::setPlatformForTests(AudioPickerPlatform* p) {
    g_platform = p;
}

// References from an earlier instance() are dead after this. The next instance() makes a picker
// without a bookmark callback; an installed platform stays.
void AudioPicker::resetForTests() {
    delete g_picker;
    g_picker = nullptr;
}

void AudioPicker::iosBookmarkToUrl(const QString& path, ResultCallback<QString> done) {
    QVariantMap args;
    args.insert(QStringLiteral("bookmark"), path);
    // The lambda holds only done and not the picker, so an answer may arrive after resetForTests.
    platform().invoke(
        QStringLiteral("pick_audio_bookmark_to_url"), args,
        [done = std::move(done)](const Result<QVariant>& r) {
            if (!done) return;
            if (!r.ok()) {
                done(Result<QString>::failure(r.error));
            } else if (!r.value || r.value->typeId() != QMetaType::QString) {
                done(Result<QString>::failure(QStringLiteral("The bookmark gave no file address")));
            } else {
                done(Result<QString>::success(r.value->toString()));
            }
        });
}

Status AudioPicker::handleCall(const QString& method, const QVariant& arguments) {
    if (method != QLatin1String("updateBookmark")) return Status::success();
    // An argument that is not a list becomes an empty one and fails the size test, which must
    // precede the element checks. Elements after the second are ignored.
    const QVariantList list = arguments.toList();
    if (list.size() < 2 || list[0].typeId() != QMetaType::QString ||
        list[1].typeId() != QMetaType::QString)
        return Status::failure(QStringLiteral("updateBookmark needs two texts"));
    // Without a callback the call still succeeds and the new path is dropped.
    if (_bookmarkCallback) _bookmarkCallback(list[0].toString(), list[1].toString());
    return Status::success();
}
