#pragma once

#include <QString>
#include <optional>

// The answer of a platform dialog: a value (none when the user chose nothing), or an
// error that is the platform's own (the dialog or the file system failed) or another.
template <class T>
struct ChannelReply {
    enum class Error { none, platform, other };

    std::optional<T> value;
    Error error = Error::none;
    QString message;

    bool ok() const { return error == Error::none; }
    static ChannelReply success(std::optional<T> v) { return {std::move(v), Error::none, {}}; }
    static ChannelReply platformError(QString m) {
        return {std::nullopt, Error::platform, std::move(m)};
    }
    static ChannelReply otherError(QString m) { return {std::nullopt, Error::other, std::move(m)}; }
};
