#include "platform/StartUp.h"

#include "platform/FileRewriter.h"
#include "platform/PlatformUtils.h"
#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"

void StartUp::beginLoading() {
    // What writes killed mid-way left behind goes before anything is written again.
    if (const std::optional<QString> dir = PlatformUtils::getAppDataDirectory())
        FileRewriter::removeLeftoverTemporaries(*dir, PlatformUtils::dataFileNames());
    SharedPrefs::instance();  // its load starts with it
    PresetsStorage::instance().prefetch();
}

void StartUp::loadStores(std::function<void()> then) {
    SharedPrefs::instance().waitLoading(
        [then = std::move(then)]() mutable { PresetsStorage::instance().init(std::move(then)); });
}
