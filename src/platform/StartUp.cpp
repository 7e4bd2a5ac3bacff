#include "platform/StartUp.h"

#include "platform/DataFolderGate.h"
#include "platform/FileRewriter.h"
#include "platform/PlatformUtils.h"
#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"
#include "utilities/Scheduler.h"

void StartUp::beginLoading() {
    // Nothing in the data folder is touched before this run holds its lock.
    DataFolderGate::whenOpen([] {
        // What writes killed mid-way left behind goes before anything is written again.
        if (const std::optional<QString> dir = PlatformUtils::getAppDataDirectory())
            FileRewriter::removeLeftoverTemporaries(*dir, PlatformUtils::dataFileNames());
        SharedPrefs::instance();  // its load starts with it
        PresetsStorage::instance().prefetch();
    });
}

void StartUp::loadStores(std::function<void()> then) {
    if (!DataFolderGate::isOpen()) {
        // A folder that does not answer holds no window: the stores fill in once it does.
        PresetsStorage::instance().init();
        Scheduler::instance().singleShot(0, std::move(then));
        return;
    }
    SharedPrefs::instance().waitLoading(
        [then = std::move(then)]() mutable { PresetsStorage::instance().init(std::move(then)); });
}
