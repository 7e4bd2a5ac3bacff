#pragma once

#include <QByteArray>
#include <optional>

#include "utilities/Async.h"

// Lets the user choose a file and completes with its whole content, or with none when
// the user chose nothing. Errors of the dialog pass through. Make one per import.
class FilePicker {
public:
    void readFile(ResultCallback<std::optional<QByteArray>> done);
    // The same, offering pictures.
    void readImageFile(ResultCallback<std::optional<QByteArray>> done);
};
