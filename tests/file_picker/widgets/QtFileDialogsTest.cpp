/*
 * Drives Qt's file dialogs through the calls the program itself uses to save text, read a preset
 * or picture and choose songs. A test starts a request, spins the event loop until openDialog()
 * finds the visible dialog, then accepts or rejects it and spins again until the callback has
 * filled its optional. The fixture installs the dialogs before a test and clears both platform
 * instances after it. The callbacks write into locals of the test, so an answer has to be awaited
 * before those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <functional>

#include "UI/popups/AppDialog.h"
#include "file_picker/FilePicker.h"
#include "file_picker/widgets/QtFileDialogs.h"
#include "platform/FileSaver.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"

namespace {

// Spins the event loop until a file dialog is visible, and gives null if none turned up in time,
// so callers assert the result. With two dialogs visible the later one in Qt's list wins, so a
// test has to close one dialog before it opens the next.
QFileDialog* openDialog() {
    QFileDialog* found = nullptr;
    spinUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

class QtFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { QtFileDialogs::install(); }
    void TearDown() override {
        // Both instances are global to the process: left in place, they would reach into whichever
        // test runs next.
        FileSaveChannel::setInstance(nullptr);
        FilePickerPlatform::setInstance(nullptr);
    }
    TempDataDir dir;
};

}  // namespace

TEST_F(QtFileDialogsTest, SaveWritesTheTextWhereTheUserChose) {
    // Empty until the callback runs, which keeps "not answered yet" apart from an answer that
    // failed.
    std::optional<Result<QString>> r;
    FileSaver::saveFileString("Clean.nuxpreset", "{\"a\":1}",
                              [&](const Result<QString>& res) { r = res; });
    QFileDialog* d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    const QString target = dir.file("chosen.nuxpreset");
    d->selectFile(target);
    // QFileDialog's own accept() is protected, QDialog's is public. The call is virtual, so the
    // file dialog's version still runs.
    static_cast<QDialog*>(d)->accept();
    ASSERT_TRUE(spinUntil([&] { return r.has_value(); }));
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(readFileBytes(target), "{\"a\":1}");
}

TEST_F(QtFileDialogsTest, TheProposedNameNeverLeavesTheDialogsFolder) {
    // Separators, control characters and the dots that begin a name or a path part each become one
    // underscore: the six characters of "../../" give six underscores before "x.nuxpreset". Dots
    // further inside stay, as in "Mix. 2.nuxpreset".
    const struct {
        const char* name;
        const char* proposed;
    } rows[] = {
        {"Clean.nuxpreset", "Clean.nuxpreset"},
        {"../../x.nuxpreset", "______x.nuxpreset"},
        {"/etc/x.nuxpreset", "_etc_x.nuxpreset"},
        {"Rock/Blues.nuxpreset", "Rock_Blues.nuxpreset"},
        {"..\\x.nuxpreset", "___x.nuxpreset"},
        {".hidden.nuxpreset", "_hidden.nuxpreset"},
        {"..", "__"},
        {"Mix. 2.nuxpreset", "Mix. 2.nuxpreset"},
        {"tab\there.nuxpreset", "tab_here.nuxpreset"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The cleaning is checked by itself first, then through the dialog, where an uncleaned
        // separator would show up as another folder.
        EXPECT_EQ(QtFileDialogs::safeFileName(row.name), row.proposed);
        std::optional<Result<QString>> r;
        FileSaver::saveFileString(row.name, "{}", [&](const Result<QString>& res) { r = res; });
        QFileDialog* d = openDialog();
        ASSERT_TRUE(d);
        const QString folder = d->directory().absolutePath();
        const QStringList proposed = d->selectedFiles();
        ASSERT_EQ(proposed.size(), 1);
        EXPECT_EQ(QFileInfo(proposed[0]).absolutePath(), folder);
        EXPECT_EQ(QFileInfo(proposed[0]).fileName(), row.proposed);
        d->reject();
        // The callback holds a reference to this round's r, so the round may not end before the
        // answer is in.
        ASSERT_TRUE(spinUntil([&] { return r.has_value(); }));
    }
}

TEST_F(QtFileDialogsTest, CancelledDialogsAnswerNothing) {
    std::optional<Result<QString>> saved;
    FileSaver::saveFile("QR", "png", [&](const Result<QString>& res) { saved = res; });
    QFileDialog* d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->defaultSuffix(), "png");
    d->reject();
    ASSERT_TRUE(spinUntil([&] { return saved.has_value(); }));
    // A cancel is answered too, and as a success: the user changing their mind is no error to
    // report.
    EXPECT_TRUE(saved->ok());

    std::optional<Result<std::optional<QByteArray>>> read;
    FilePicker().readFile([&](const Result<std::optional<QByteArray>>& res) { read = res; });
    QFileDialog* o = openDialog();
    ASSERT_TRUE(o);
    o->reject();
    ASSERT_TRUE(spinUntil([&] { return read.has_value(); }));
    // The outer value is there and the inner optional is empty, which is how a reader tells
    // "nothing chosen" from an empty file.
    EXPECT_EQ(*read->value, std::nullopt);
}

TEST_F(QtFileDialogsTest, OpenReadsTheChosenFileButNeverMoreThanTheLimit) {
    const QString small = dir.file("small.nuxpreset");
    writeFileBytes(small, "{\"type\":\"preset-single\"}");
    const QString huge = dir.file("huge.nuxpreset");
    // A thousand bytes over the limit: the read still succeeds and hands back exactly
    // kMaxReadBytes, the rest being cut off. The small text is 24 bytes long and comes back whole.
    writeFileBytes(huge, QByteArray(FilePickerPlatform::kMaxReadBytes + 1000, 'x'));
    for (const auto& [path, size] :
         {std::pair{small, qint64(24)}, std::pair{huge, FilePickerPlatform::kMaxReadBytes}}) {
        std::optional<Result<std::optional<QByteArray>>> read;
        FilePicker().readFile([&](const Result<std::optional<QByteArray>>& res) { read = res; });
        QFileDialog* d = openDialog();
        ASSERT_TRUE(d);
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept();
        ASSERT_TRUE(spinUntil([&] { return read.has_value(); }));
        ASSERT_TRUE(read->ok());
        EXPECT_EQ((*read->value)->size(), size);
    }
}

TEST_F(QtFileDialogsTest, AnImageOpenOffersPicturesAndReadsTheChosenOne) {
    const QString picture = dir.file("card.png");
    // Just the eight bytes of the PNG signature, no whole picture: the read passes bytes on and
    // does not need them to decode.
    writeFileBytes(picture, QByteArray("\x89PNG\r\n\x1a\n", 8));
    std::optional<Result<std::optional<QByteArray>>> read;
    FilePicker().readImageFile([&](const Result<std::optional<QByteArray>>& res) { read = res; });
    QFileDialog* d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->nameFilters().first().contains("*.png"));
    d->selectFile(picture);
    static_cast<QDialog*>(d)->accept();
    ASSERT_TRUE(spinUntil([&] { return read.has_value(); }));
    ASSERT_TRUE(read->ok());
    EXPECT_EQ(**read->value, QByteArray("\x89PNG\r\n\x1a\n", 8));
}

// Without a desktop dialog, Qt's own opens at the size it likes, taller than a small
// screen: on a 683 by 384 one (the QR card fits it) Cancel and the file type row were
// below its bottom. Every file dialog fits the room the screen has, all of it in sight.
TEST_F(QtFileDialogsTest, EveryFileDialogFitsASmallScreen) {
    const struct {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        {"save a QR card",
         [] { FileSaver::saveFile("Lead", "png", [](const Result<QString>&) {}); }},
        {"save a backup",
         [] { FileSaver::saveFileString("Lead.nuxpreset", "{}", [](const Result<QString>&) {}); }},
        {"restore a backup",
         [] { FilePicker().readFile([](const Result<std::optional<QByteArray>>&) {}); }},
        {"read a QR image",
         [] { FilePicker().readImageFile([](const Result<std::optional<QByteArray>>&) {}); }},
        {"add songs",
         [] {
             FilePickerPlatform::instance().chooseFiles(
                 {QStringLiteral("Audio (*.mp3)")}, [](const FilePickerPlatform::PathsReply&) {});
         }},
    };
    // Puts the real room back in its destructor, so a failed ASSERT, which returns from the test
    // early, cannot leave the small screen to later tests.
    struct Room {
        explicit Room(QSize room) { AppDialog::overrideRoom(room); }
        ~Room() { AppDialog::overrideRoom(std::nullopt); }
    };
    for (const QSize room : {QSize(683, 384), QSize(800, 480)}) {
        const Room screen(room);
        for (const auto& row : dialogs) {
            SCOPED_TRACE(std::string(row.name) + " on " + std::to_string(room.width()) + "x" +
                         std::to_string(room.height()));
            row.open();
            QFileDialog* d = openDialog();
            ASSERT_TRUE(d);
            // Lets pending resize and layout events run, or the sizes measured below could be
            // those from before the dialog was fitted.
            QApplication::processEvents();
            EXPECT_LE(d->frameGeometry().width(), room.width());
            EXPECT_LE(d->frameGeometry().height(), room.height());
            for (QWidget* w : d->findChildren<QWidget*>()) {
                if (!w->isVisible() ||
                    !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                      qobject_cast<QLineEdit*>(w)))
                    continue;
                // A child's position is relative to its own parent, so it is mapped to the dialog
                // before the two rectangles are compared.
                const QRect inDialog(w->mapTo(d, QPoint(0, 0)), w->size());
                EXPECT_TRUE(d->rect().contains(inDialog))
                    << w->metaObject()->className() << " " << w->objectName().toStdString();
            }
            d->reject();
            // The rejected dialog has to be gone before the next row, since openDialog() takes
            // whichever one it finds visible.
            QApplication::processEvents();
        }
    }
}
