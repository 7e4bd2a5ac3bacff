#pragma once

#include <QString>
#include <atomic>

// The length of a local file that does not state it (an MP3 without a Xing or Info
// header, say), found without playing it: a second pipeline runs the file to its end, as
// fast as it can, and takes where its last frame ends. A parser's estimate from the first
// frames' bitrate would be wrong for a variable bitrate or bytes that are no frames.
// MPEG audio is only parsed, not decoded, so this costs little. Blocks: run it on a
// worker. 0 when there is none or cancelled was set.
qint64 probeDurationUs(const QString& uri, const std::atomic<bool>& cancelled);
