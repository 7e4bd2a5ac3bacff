#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "UI/popups/AppDialog.h"
#include "utilities/Scheduler.h"

class CameraFrameSource;
class QLabel;
class QImage;

// Reads a QR code with a camera. done gets the code's text, or none when the scan was
// cancelled. Without a camera no dialog shows and noCamera runs in place of done.
class QrScanner {
public:
    using Done = std::function<void(const std::optional<QString>&)>;
    virtual ~QrScanner() = default;
    virtual void scan(QWidget* context, Done done, std::function<void()> noCamera) = 0;

    // The camera scanner, unless a test installed another.
    static QrScanner& instance();
    // Installs s (not owned); nullptr returns to the camera scanner.
    static void setInstance(QrScanner* s);
};

// The scanner over the default camera (see QrCamera): a dialog shows what the camera
// sees until a QR code is read or the user cancels.
class CameraQrScanner final : public QrScanner {
public:
    void scan(QWidget* context, Done done, std::function<void()> noCamera) override;
};

// The camera window of a scan.
class QrScanDialog : public AppDialog {
    Q_OBJECT
public:
    // Frames are read at most this often; the others are only shown.
    static constexpr qint64 decodeIntervalMs = 150;

    QrScanDialog(QWidget* parent, std::unique_ptr<CameraFrameSource> camera, QrScanner::Done done);
    ~QrScanDialog() override;

    QLabel* view() const { return _view; }
    QLabel* status() const { return _status; }
    // A picture from the camera: shown, and read when it is time to.
    void onFrame(const QImage& frame);

private:
    void finish(const std::optional<QString>& text);

    std::unique_ptr<CameraFrameSource> _camera;
    QrScanner::Done _done;
    QLabel* _view;
    QLabel* _status;
    qint64 _lastDecodeMs = -1;
    bool _finished = false;
};
