#pragma once

#include <QString>
#include <atomic>

// The length of a local file that does not state it (an MP3 without a Xing or Info
// header, say), found without playing it: a second pipeline decodes into nothing, as fast
// as it can, until the parser has estimated the length from the frames it has read (a
// few seconds of audio, milliseconds of work) or the file has ended. Blocks: run it on a
// worker. 0 when there is none or cancelled was set.
qint64 probeDurationUs(const QString& uri, const std::atomic<bool>& cancelled);
