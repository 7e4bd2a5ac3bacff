/*
 * Scans a QR code with the camera in a dialog. The scanner opens the camera and hands it to the
 * dialog, which shows the frames and decodes some of them. The first code read, a cancel or the
 * destruction of the dialog ends the scan, and done is called once with the text or with none.
 */
#include "UI/pages/qr/QrScanner.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/QrCamera.h"
#include "platform/QrImage.h"
#include "utilities/DebugPrint.h"

namespace {

QrScanner*& installed() {
    static QrScanner* s = nullptr;
    return s;
}

constexpr int viewWidth = 480;
constexpr int viewHeight = 360;

}  // namespace

QrScanner& QrScanner::instance() {
    static CameraQrScanner camera;
    return installed() ? *installed() : camera;
}

void QrScanner::setInstance(QrScanner* s) {
    installed() = s;
}

void CameraQrScanner::scan(QWidget* context, Done done, std::function<void()> noCamera) {
    std::unique_ptr<CameraFrameSource> camera = QrCamera::open();
    if (!camera) {
        debugPrint(QStringLiteral("QR scan: no camera"));
        // done is dropped here: without a camera only noCamera runs.
        if (noCamera) noCamera();
        return;
    }
    auto* dialog =
        new QrScanDialog(context ? context->window() : nullptr, std::move(camera), std::move(done));
    dialog->present();
}

QrScanDialog::QrScanDialog(QWidget* parent, std::unique_ptr<CameraFrameSource> camera,
                           QrScanner::Done done)
    : AppDialog(parent, QStringLiteral("Scan QR")),
      _camera(std::move(camera)),
      _done(std::move(done)) {
    _view = new QLabel(this);
    _view->setFixedSize(viewWidth, viewHeight);
    _view->setAlignment(Qt::AlignCenter);
    _view->setStyleSheet(QStringLiteral("background: black;"));
    _status =
        new QLabel(QStringLiteral("Hold the QR code in front of ") + _camera->description(), this);
    _status->setWordWrap(true);
    contentLayout()->addWidget(_view);
    contentLayout()->addWidget(_status);
    QPushButton* cancel = addButton(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    // Escape and the close request end the scan the same way.
    connect(this, &AppDialog::dismissed, this, [this] { finish(std::nullopt); });

    // Frames and errors may arrive after the dialog is gone, so they go through a guarded pointer.
    // The camera starts last because its callbacks use both labels.
    QPointer<QrScanDialog> self(this);
    _camera->start(
        [self](const QImage& frame) {
            if (self) self->onFrame(frame);
        },
        [self](const QString& error) {
            if (!self) return;
            debugPrint(QStringLiteral("QR scan: camera error: ") + error);
            // An error does not end the scan; it replaces the hint, and the dialog stays until the
            // user cancels.
            self->_status->setText(error);
        });
}

QrScanDialog::~QrScanDialog() {
    if (_camera) _camera->stop();
    // Closed some other way (its window went): the caller still gets its answer.
    if (!_finished && _done) _done(std::nullopt);
}

void QrScanDialog::onFrame(const QImage& frame) {
    if (_finished || frame.isNull()) return;
    // Only the shown copy is scaled, while the decoder gets the full frame. A 1280 by 720 frame is
    // shown as 480 by 270, with black bands above and below.
    _view->setPixmap(QPixmap::fromImage(
        frame.scaled(_view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    const qint64 now = Scheduler::instance().nowMs();
    // The starting value -1 lets the first frame through at once. After a read at 1000 ms, a frame
    // at 1100 is only shown and one at 1150 is read.
    if (_lastDecodeMs >= 0 && now - _lastDecodeMs < decodeIntervalMs) return;
    _lastDecodeMs = now;
    const std::optional<QString> text = QrImage::decode(frame);
    if (text && !text->isEmpty()) finish(text);
}

void QrScanDialog::finish(const std::optional<QString>& text) {
    if (_finished) return;
    // Set before anything is closed, so a dismissed signal or the destructor cannot answer a
    // second time.
    _finished = true;
    if (_camera) _camera->stop();
    // Moved to a local that the callback copies, so the answer does not depend on the dialog's
    // members. The member is then cleared because a moved-from function has no defined content.
    QrScanner::Done done = std::move(_done);
    _done = nullptr;
    closeThen([done, text] {
        if (done) done(text);
    });
}
