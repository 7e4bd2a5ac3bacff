/*
 * Opens a camera source from a replaceable factory when one is set, otherwise through an entry
 * function looked up in a module at run time.
 */
#include "platform/QrCamera.h"

#include "platform/RuntimeModules.h"
#include "utilities/DebugPrint.h"

namespace {

QrCamera::Factory& factory() {
    static QrCamera::Factory f;
    return f;
}

}  // namespace

std::unique_ptr<CameraFrameSource> QrCamera::open() {
    // An empty std::function tests false, so setting one leads back to the module.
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
    QString problem;
    const auto create = reinterpret_cast<CreateCameraFrameSourceFn>(
        RuntimeModules::resolve(path, TONEWELL_CAMERA_ENTRY, QStringLiteral("Camera"), &problem));
    if (!create) {
        debugPrint(problem);
        return nullptr;
    }
    // The caller owns the source; a null one gives an empty pointer.
    return std::unique_ptr<CameraFrameSource>(create());
}
