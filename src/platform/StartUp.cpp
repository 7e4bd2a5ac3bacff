#include "platform/StartUp.h"

#include "platform/PresetsStorage.h"
#include "platform/SharedPrefs.h"

void StartUp::loadStores(std::function<void()> then) {
    SharedPrefs::instance().waitLoading(
        [then = std::move(then)]() mutable { PresetsStorage::instance().init(std::move(then)); });
}
