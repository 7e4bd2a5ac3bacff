#include "platform/QrCamera.h"

#include <QFileInfo>
#include <QLibrary>
#include <vector>

#include "platform/RuntimeModules.h"
#include "utilities/DebugPrint.h"

namespace {

QrCamera::Factory& factory() {
    static QrCamera::Factory f;
    return f;
}

}  // namespace

std::unique_ptr<CameraFrameSource> QrCamera::open() {
    if (factory()) return factory()();
    return loadFromModule(modulePath());
}

void QrCamera::setFactory(Factory f) {
    factory() = std::move(f);
}

QString QrCamera::modulePath() {
    return RuntimeModules::path(QStringLiteral("libtonewell_camera.so"));
}

std::unique_ptr<CameraFrameSource> QrCamera::loadFromModule(const QString& path) {
    if (!QFileInfo::exists(path)) {
        debugPrint(QStringLiteral("Camera module not found: ") + path);
        return nullptr;
    }
    // Kept loaded for the rest of the run: a camera's code must outlive its callbacks.
    static std::vector<std::unique_ptr<QLibrary>> loaded;
    auto library = std::make_unique<QLibrary>(path);
    auto create =
        reinterpret_cast<CreateCameraFrameSourceFn>(library->resolve(TONEWELL_CAMERA_ENTRY));
    if (!create) {
        debugPrint(QStringLiteral("Camera module not usable: ") + library->errorString());
        return nullptr;
    }
    loaded.push_back(std::move(library));
    return std::unique_ptr<CameraFrameSource>(create());
}
