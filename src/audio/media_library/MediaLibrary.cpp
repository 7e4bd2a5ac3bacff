/*
 * Picks the one library that callers share: an installed one wins, otherwise a folder library is
 * made on first use and kept until resetForTests drops it.
 */
#include "audio/media_library/MediaLibrary.h"

#include <memory>

#include "audio/media_library/FolderMediaLibrary.h"

namespace {
MediaLibrary* g_installed = nullptr;
std::unique_ptr<FolderMediaLibrary>& musicFolderLibrary() {
    static std::unique_ptr<FolderMediaLibrary> library;
    return library;
}
}  // namespace

MediaLibrary& MediaLibrary::instance() {
    if (g_installed) return *g_installed;
    auto& own = musicFolderLibrary();
    if (!own) own = std::make_unique<FolderMediaLibrary>(FolderMediaLibrary::musicFolder());
    return *own;
}

bool MediaLibrary::listedBefore(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names equal but for case are told apart here, so "abba" and "ABBA" do not tie: "ABBA" comes
    // first.
    return c != 0 ? c < 0 : a < b;
}

void MediaLibrary::setInstance(MediaLibrary* library) {
    g_installed = library;
}

void MediaLibrary::resetForTests() {
    g_installed = nullptr;
    musicFolderLibrary().reset();
}
