// The camera module: the system's default camera through Qt Multimedia, its frames
// handed over as images.

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

#include "platform/QrCamera.h"

namespace {

// Joins camera and sink through one capture session; start() connects the two callbacks anew each
// time, and stop() cuts them off.
class QtCameraFrameSource final : public CameraFrameSource {
public:
    explicit QtCameraFrameSource(const QCameraDevice& device)
        : _description(device.description()), _camera(device) {
        _session.setCamera(&_camera);
        _session.setVideoSink(&_sink);
    }
    ~QtCameraFrameSource() override { stop(); }

    QString description() const override { return _description; }

    void start(std::function<void(const QImage&)> onFrame,
               std::function<void(const QString&)> onError) override {
        // Drops the callbacks of an earlier start(), or a second call would have both the old and
        // the new one run for each frame.
        QObject::disconnect(_frames);
        QObject::disconnect(_errors);
        // With the sink as context, the callback runs on the sink's thread even when a frame is
        // announced from another.
        _frames = QObject::connect(&_sink, &QVideoSink::videoFrameChanged, &_sink,
                                   [onFrame](const QVideoFrame& frame) {
                                       if (!onFrame || !frame.isValid()) return;
                                       const QImage image = frame.toImage();
                                       if (!image.isNull()) onFrame(image);
                                   });
        // Connected before the camera starts, so an error raised while starting still reaches
        // onError.
        _errors = QObject::connect(&_camera, &QCamera::errorOccurred, &_camera,
                                   [onError](QCamera::Error, const QString& text) {
                                       if (onError) onError(text);
                                   });
        _camera.start();
    }

    void stop() override {
        // Disconnecting first keeps whatever the camera reports while stopping away from the
        // callbacks.
        QObject::disconnect(_frames);
        QObject::disconnect(_errors);
        _camera.stop();
    }

private:
    QString _description;
    QCamera _camera;
    QVideoSink _sink;
    // Declared after the camera and the sink, so it is destroyed before the two objects it points
    // to.
    QMediaCaptureSession _session;
    QMetaObject::Connection _frames;
    QMetaObject::Connection _errors;
};

}  // namespace

extern "C" Q_DECL_EXPORT CameraFrameSource* tonewellCreateCameraFrameSource() {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    // Without a default camera the result is null; otherwise it is a new object that nothing here
    // keeps or deletes.
    if (device.isNull()) return nullptr;
    return new QtCameraFrameSource(device);
}
