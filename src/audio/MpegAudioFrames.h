#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <optional>

// MPEG audio (MP3 and its layer I and II kin) read frame by frame. A file that does not
// state its length (no Xing, Info or VBRI header) has only a guess from the first frames'
// bitrate in a parser, which a variable bitrate or bytes that are no frames put far off
// (a 240 s file whose first quarter is 32 kbit/s was guessed at 25 minutes); its frames
// say it exactly. Also compiled into the audio module: it needs nothing of the program.
namespace mpeg_audio {

struct FrameHeader {
    // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5.
    int version = 0;
    int layer = 0;
    int sampleRate = 0;
    // Samples per channel in the frame, and its size in bytes with its header.
    int samples = 0;
    int bytes = 0;
};

// The frame header at p (4 bytes readable), when these are one; a free-format frame
// (no bitrate stated) is not taken, as its length cannot be known from its header.
std::optional<FrameHeader> parseHeader(const unsigned char* p);

// Where, from `from` on, the first run of `frames` frames of one kind follows one upon
// another in data; -1 when there is none. A single header is easily matched by chance
// in other bytes; a run of them is not.
qsizetype findFrameRun(const unsigned char* data, qsizetype size, qsizetype from, int frames);

// The length of the MPEG audio in the local file at path, in microseconds: the samples of
// every frame from the first to the last, across tags and junk before, between and after
// them. 0 when the file is not MPEG audio (another container, or no run of frames), cannot
// be read, or cancelled was set. Reads the whole file: run it on a worker.
qint64 measureLengthUs(const QString& path, const std::atomic<bool>* cancelled = nullptr);

}  // namespace mpeg_audio
