#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

// Operations that touch files or devices finish later: they take a completion callback
// that runs on the event loop. A failure carries a short English message that the
// screens show as it is ("Category not found", "Error saving file", ...).
struct Status {
    QString error;  // empty on success
    bool ok() const { return error.isEmpty(); }
    static Status success() { return {}; }
    static Status failure(QString e) { return {std::move(e)}; }
};

template <class T>
struct Result {
    std::optional<T> value;
    QString error;  // set when value is empty because of a failure
    bool ok() const { return error.isEmpty(); }
    static Result success(T v) { return {std::move(v), {}}; }
    static Result failure(QString e) { return {std::nullopt, std::move(e)}; }
};

using StatusCallback = std::function<void(const Status&)>;
template <class T>
using ResultCallback = std::function<void(const Result<T>&)>;
