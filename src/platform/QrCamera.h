#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

// A camera that hands its pictures over, for reading QR codes from them. Frames and
// errors arrive on the event loop while the camera runs.
class CameraFrameSource {
public:
    virtual ~CameraFrameSource() = default;
    // The camera's name as the system gives it.
    virtual QString description() const = 0;
    virtual void start(std::function<void(const QImage&)> onFrame,
                       std::function<void(const QString&)> onError) = 0;
    virtual void stop() = 0;
};

// The entry point of the camera module: the default camera, or nullptr when the
// system has none.
using CreateCameraFrameSourceFn = CameraFrameSource* (*)();
#define TONEWELL_CAMERA_ENTRY "tonewellCreateCameraFrameSource"

class QrCamera {
public:
    using Factory = std::function<std::unique_ptr<CameraFrameSource>()>;

    // The default camera, or nullptr when there is none (or the camera module beside
    // the program is missing).
    static std::unique_ptr<CameraFrameSource> open();
    // Replaces where cameras come from; an empty factory restores the module.
    static void setFactory(Factory factory);
    // The camera module beside the program.
    static QString modulePath();
    static std::unique_ptr<CameraFrameSource> loadFromModule(const QString& path);
};
