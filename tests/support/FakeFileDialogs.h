/*
 * Answers save, read and choose requests on the spot, with no window. Each method first records
 * the request and then runs the callback before it returns, so a test sets the reply members
 * beforehand and can check the records right after the call.
 */
#pragma once

#include <deque>
#include <vector>

#include "file_picker/FilePickerPlatform.h"
#include "platform/FileSaveChannel.h"

// Stands in for the save and open dialogs: records every save request and answers
// with scripted replies. Installed for its lifetime.
class FakeFileDialogs final : public FileSaveChannel, public FilePickerPlatform {
public:
    FakeFileDialogs() {
        FileSaveChannel::setInstance(this);
        FilePickerPlatform::setInstance(this);
    }
    ~FakeFileDialogs() override {
        // Clears both instances instead of putting earlier ones back, so two of these objects must
        // not overlap in time.
        FileSaveChannel::setInstance(nullptr);
        FilePickerPlatform::setInstance(nullptr);
    }

    void saveFile(const SaveFileRequest& request,
                  std::function<void(const FileSaveChannel::Reply&)> done) override {
        saved.push_back(request);
        done(saveReply);
    }
    void readFile(std::function<void(const FilePickerPlatform::Reply&)> done) override {
        ++reads;
        done(openReply);
    }

    void chooseFiles(const QStringList& nameFilters,
                     std::function<void(const PathsReply&)> done) override {
        chooseFilters.push_back(nameFilters);
        done(chooseReply);
    }

    std::vector<SaveFileRequest> saved;
    std::vector<QStringList> chooseFilters;
    // By default the reply succeeds but carries no paths; a test that needs files assigns its own.
    PathsReply chooseReply = PathsReply::success(std::nullopt);
    FileSaveChannel::Reply saveReply = FileSaveChannel::Reply::success(QStringLiteral("saved"));
    FilePickerPlatform::Reply openReply = FilePickerPlatform::Reply::success(std::nullopt);
    int reads = 0;
};
