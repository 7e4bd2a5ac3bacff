/*
 * Drives the save and open helpers against a fake dialog and checks both what they send and what
 * they hand back. The fake is only constructed, never passed in, yet it records each save request
 * and answers with whatever reply was last set on it. Results are read right after each call, so
 * the callbacks must run before that call returns.
 */
#include <gtest/gtest.h>

#include "file_picker/FilePicker.h"
#include "platform/FileSaver.h"
#include "support/FakeFileDialogs.h"

TEST(FileSaver, SendsTheRequestFieldsForTextAndBytes) {
    FakeFileDialogs dialogs;
    std::optional<Result<QString>> a, b;
    FileSaver::saveFileString("Clean.nuxpreset", QStringLiteral("{\"type\":\"ü\"}"),
                              [&](const Result<QString>& r) { a = r; });
    FileSaver::saveFile("Clean", QByteArray("\x89PNG", 4),
                        [&](const Result<QString>& r) { b = r; });
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(dialogs.saved.size(), 2u);
    const SaveFileRequest& text = dialogs.saved[0];
    EXPECT_EQ(text.mime, "application/octet-stream");
    EXPECT_EQ(text.name, "Clean.nuxpreset");
    // Text travels as UTF-8: these 12 characters become 13 bytes, because ü takes two.
    EXPECT_EQ(text.data, QStringLiteral("{\"type\":\"ü\"}").toUtf8());
    EXPECT_FALSE(text.byteArray);
    const SaveFileRequest& png = dialogs.saved[1];
    EXPECT_EQ(png.mime, "image/png");
    EXPECT_EQ(png.name, "Clean");
    EXPECT_EQ(png.data, QByteArray("\x89PNG", 4));
    EXPECT_TRUE(png.byteArray);
    EXPECT_EQ(a->value, "saved");
    EXPECT_EQ(b->value, "saved");
}

TEST(FileSaver, PlatformErrorsBecomeErrorSavingFileAndOthersPassThrough) {
    FakeFileDialogs dialogs;
    std::optional<Result<QString>> r;
    dialogs.saveReply = FileSaveChannel::Reply::platformError("disk full");
    FileSaver::saveFileString("x", "y", [&](const Result<QString>& res) { r = res; });
    EXPECT_EQ(r->error, "Error saving file: disk full");
    // With an empty message the prefix stands alone, without the ": " separator.
    dialogs.saveReply = FileSaveChannel::Reply::platformError("");
    FileSaver::saveFileString("x", "y", [&](const Result<QString>& res) { r = res; });
    EXPECT_EQ(r->error, "Error saving file");
    dialogs.saveReply = FileSaveChannel::Reply::otherError("bad argument");
    FileSaver::saveFile("x", "y", [&](const Result<QString>& res) { r = res; });
    EXPECT_EQ(r->error, "bad argument");
}

TEST(FilePicker, ForwardsTheChosenContentNothingOrTheError) {
    FakeFileDialogs dialogs;
    std::optional<Result<std::optional<QByteArray>>> r;
    auto read = [&] {
        // Clears the previous result, so a reply that never arrives can't pass as the last one.
        r.reset();
        FilePicker().readFile([&](const Result<std::optional<QByteArray>>& res) { r = res; });
        return *r;
    };
    dialogs.openReply = FilePickerPlatform::Reply::success(QByteArray("{}"));
    EXPECT_EQ(read().value, std::optional<QByteArray>(QByteArray("{}")));
    dialogs.openReply = FilePickerPlatform::Reply::success(std::nullopt);
    EXPECT_TRUE(read().ok());
    // The outer optional is filled because the call succeeded; the inner one is empty because no
    // content came back.
    EXPECT_EQ(*read().value, std::nullopt);
    dialogs.openReply = FilePickerPlatform::Reply::platformError("permission denied");
    EXPECT_EQ(read().error, "permission denied");
}
