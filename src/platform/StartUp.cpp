#include "platform/StartUp.h"

#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"

void StartUp::beginLoading() {
    SharedPrefs::instance();  // its load starts with it
    PresetsStorage::instance().prefetch();
}

void StartUp::loadStores(std::function<void()> then) {
    SharedPrefs::instance().waitLoading(
        [then = std::move(then)]() mutable { PresetsStorage::instance().init(std::move(then)); });
}
