/*
 * Keeps the process-wide permission object: the installed one if there is one, otherwise a
 * built-in fallback that grants and calls back before request returns.
 */
#include "UI/popups/LocationPermission.h"

namespace {

class AlwaysGranted final : public LocationPermission {
public:
    void request(std::function<void(Answer)> done) override {
        if (done) done(Answer::granted);
    }
    void openAppSettings(std::function<void()> done) override {
        if (done) done();
    }
};

// Not owned, so it must be reset with nullptr before the installed object is destroyed.
LocationPermission* installed = nullptr;

}  // namespace

LocationPermission& LocationPermission::instance() {
    static AlwaysGranted fallback;
    return installed ? *installed : fallback;
}

void LocationPermission::setInstance(LocationPermission* p) {
    installed = p;
}
