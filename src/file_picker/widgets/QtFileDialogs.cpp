/*
 * Serves the program's save and open requests with Qt file dialogs, one object being installed for
 * both. Each request builds a dialog, shows it without blocking and returns; the answer comes
 * later through the dialog's signals. File contents are read and written on a worker thread, and
 * the outcome is handed back on the event loop. A flag shared by the two signal handlers of a
 * dialog keeps a choice and the closing that follows it from both answering.
 */
#include "file_picker/widgets/QtFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QThreadPool>
#include <algorithm>

#include "UI/popups/AppDialog.h"
#include "platform/FileRewriter.h"

namespace {

// Falls back to the home folder when the system names no documents folder or the named one does
// not exist.
QString startFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() || !QDir(docs).exists() ? QDir::homePath() : docs;
}

// Runs work on a worker thread and hands its result to then on the event loop.
template <class R>
void offThread(std::function<R()> work, std::function<void(R)> then) {
    // The result sits behind a shared pointer so that the queued lambda, whose captures are const,
    // can still move it into then. Posting to the application object makes then run on that
    // object's thread, not on the worker.
    QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)]() {
        auto result = std::make_shared<R>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [then, result]() { then(std::move(*result)); },
            Qt::QueuedConnection);
    });
}

QString musicFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return music.isEmpty() || !QDir(music).exists() ? QDir::homePath() : music;
}

QFileDialog* makeDialog(const QString& title, const QString& folder = startFolder()) {
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title, folder);
    // The dialog frees itself once closed, so handlers that finish later must hold copies of what
    // they need and not the dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// Qt's own file dialog (where the desktop offers none) opens at the size it likes: on a
// small screen Cancel and the file type row ended below the screen's bottom. It takes
// what the screen has room for, the window manager's frame included, and stays on it.
void fitToScreen(QFileDialog* dialog) {
    // The frame: the dialog's own once shown, before that the one round the windows it
    // opens over (the program's dialogs have none, its window has).
    QSize frame = dialog->frameGeometry().size() - dialog->size();
    // Climbs from window to window and keeps the largest frame width and height met, since an
    // unshown dialog has no frame of its own to measure yet.
    for (const QWidget* w = dialog->parentWidget(); w; w = w->parentWidget()) {
        w = w->window();
        frame = frame.expandedTo(w->frameGeometry().size() - w->size());
    }
    const QSize room = AppDialog::roomFor(dialog) - frame;
    const QSize want = dialog->isVisible() ? dialog->size() : dialog->sizeHint();
    // With 800x480 of room and a 2x30 frame, a wanted 900x600 becomes 798x450. The minimum size
    // hint is applied last, so it wins even where the room is smaller.
    dialog->resize(want.boundedTo(room).expandedTo(dialog->minimumSizeHint()));
    // Before showing, only the size is set; the position is corrected once the dialog is on the
    // screen.
    if (!dialog->isVisible()) return;
    const QScreen* screen = dialog->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect outer = dialog->frameGeometry();
    QPoint at = outer.topLeft();
    // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 799, a 700 wide
    // dialog at x = 150 moves to 100. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp does not allow; a dialog wider than the area lands on its left edge.
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    dialog->move(at);
}

// Shows the dialog without blocking, fitted to the screen before and once more when its
// frame is known.
void openFitted(QFileDialog* dialog) {
    fitToScreen(dialog);
    dialog->open();
    // By now the dialog may have its real frame, so size and position are worked out again from
    // it.
    fitToScreen(dialog);
}

}  // namespace

void QtFileDialogs::install() {
    // Created once and not deleted, so the pointers that both registries keep stay valid until the
    // process ends; a second install() registers the same object again.
    static QtFileDialogs* dialogs = new QtFileDialogs();
    FileSaveChannel::setInstance(dialogs);
    FilePickerPlatform::setInstance(dialogs);
}

QString QtFileDialogs::safeFileName(const QString& name) {
    QString safe = name;
    bool leading = true;
    // Replaces characters one for one, so the length stays the same. "../a.b" becomes "___a.b":
    // both dots are leading, the slash is a separator, and the dot after "a" is kept. The dot test
    // is taken before the replacement, so a run of leading dots is replaced as a whole.
    for (QChar& c : safe) {
        const bool dot = c == QLatin1Char('.');
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        if (separator || c.unicode() < 0x20 || c.unicode() == 0x7f || (leading && dot))
            c = QLatin1Char('_');
        // Dots that would follow a separator count as leading too.
        leading = (leading && dot) || separator;
    }
    return safe;
}

void QtFileDialogs::saveFile(const SaveFileRequest& request,
                             std::function<void(const FileSaveChannel::Reply&)> done) {
    QFileDialog* dialog = makeDialog(QStringLiteral("Save File"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Only the PNG case sets a default suffix: a typed "tone" is saved as "tone.png".
    if (request.mime == QLatin1String("image/png")) {
        dialog->setNameFilter(QStringLiteral("PNG image (*.png)"));
        dialog->setDefaultSuffix(QStringLiteral("png"));
    } else {
        dialog->setNameFilters(
            {QStringLiteral("Preset backup (*.nuxpreset)"), QStringLiteral("All files (*)")});
    }
    dialog->selectFile(safeFileName(request.name));
    // One answer per dialog, whichever way it closes.
    auto answered = std::make_shared<bool>(false);
    // The request is only a reference and may be gone when the user decides, so the handler keeps
    // its own copy of the bytes.
    const QByteArray data = request.data;
    QObject::connect(
        dialog, &QFileDialog::fileSelected, dialog, [answered, data, done](const QString& path) {
            *answered = true;
            // The work returns an error text, and an empty one counts as success. The reply then
            // carries the chosen path.
            offThread<QString>([path, data]() { return FileRewriter::writeAtomically(path, data); },
                               [path, done](QString error) {
                                   if (!done) return;
                                   done(error.isEmpty()
                                            ? FileSaveChannel::Reply::success(path)
                                            : FileSaveChannel::Reply::platformError(error));
                               });
        });
    // finished comes for a choice and for a cancel alike. The flag, set first by fileSelected,
    // tells them apart, and a cancel is answered as success with a null path.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answered, done](int) {
        if (*answered) return;
        *answered = true;
        if (done) done(FileSaveChannel::Reply::success(QString()));
    });
    openFitted(dialog);
}

void QtFileDialogs::readFile(std::function<void(const FilePickerPlatform::Reply&)> done) {
    openFile({QStringLiteral("Preset backup (*.nuxpreset)"), QStringLiteral("All files (*)")},
             std::move(done));
}

void QtFileDialogs::readImageFile(std::function<void(const FilePickerPlatform::Reply&)> done) {
    openFile({QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"),
              QStringLiteral("All files (*)")},
             std::move(done));
}

// Shared by both read methods, which differ only in the filters they offer.
void QtFileDialogs::openFile(const QStringList& nameFilters,
                             std::function<void(const FilePickerPlatform::Reply&)> done) {
    QFileDialog* dialog = makeDialog(QStringLiteral("Open File"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(
        dialog, &QFileDialog::fileSelected, dialog, [answered, done](const QString& path) {
            *answered = true;
            offThread<FilePickerPlatform::Reply>(
                [path]() {
                    // The file is opened, read and closed on the worker, so a slow disk does not
                    // hold up the event loop.
                    QFile file(path);
                    if (!file.open(QIODevice::ReadOnly))
                        return FilePickerPlatform::Reply::platformError(file.errorString());
                    // A file past the cap still succeeds, cut off at kMaxReadBytes: 20 MiB on disk
                    // yields 16777217 bytes. Whoever receives the data has to check for that
                    // length.
                    return FilePickerPlatform::Reply::success(
                        file.read(FilePickerPlatform::kMaxReadBytes));
                },
                [done](FilePickerPlatform::Reply reply) {
                    if (done) done(reply);
                });
        });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answered, done](int) {
        if (*answered) return;
        *answered = true;
        // No value means cancelled; an empty file that was chosen gives a value holding zero bytes
        // instead.
        if (done) done(FilePickerPlatform::Reply::success(std::nullopt));
    });
    openFitted(dialog);
}

void QtFileDialogs::chooseFiles(const QStringList& nameFilters,
                                std::function<void(const PathsReply&)> done) {
    QFileDialog* dialog = makeDialog(QStringLiteral("Add Songs"), musicFolder());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // The catch-all goes last, so the caller's own types are listed first.
    dialog->setNameFilters(nameFilters + QStringList{QStringLiteral("All files (*)")});
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [answered, done](const QStringList& paths) {
                         *answered = true;
                         // Only paths are handed over and nothing is read, so this answers
                         // straight from the signal without a worker.
                         if (done) done(PathsReply::success(paths));
                     });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answered, done](int) {
        if (*answered) return;
        *answered = true;
        if (done) done(PathsReply::success(std::nullopt));
    });
    openFitted(dialog);
}
