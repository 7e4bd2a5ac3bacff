#pragma once

#include <functional>

// The platform's location permission, which some systems require before a Bluetooth
// scan. Desktop Linux has none, so the default answers "granted" at once; a platform
// that asks the user installs its own.
class LocationPermission {
public:
    enum class Answer { granted, denied, permanentlyDenied };

    virtual ~LocationPermission() = default;
    // Asks for the permission and calls done with the answer.
    virtual void request(std::function<void(Answer)> done) = 0;
    // Opens the program's page of the system settings and calls done when back.
    virtual void openAppSettings(std::function<void()> done) = 0;

    static LocationPermission& instance();
    // Installs p (not owned); nullptr returns to the default.
    static void setInstance(LocationPermission* p);
};
