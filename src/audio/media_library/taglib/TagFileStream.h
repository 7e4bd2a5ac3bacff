#pragma once

#include <tbytevector.h>
#include <tiostream.h>

#include <string>

// A file opened for reading its tags only. TagLib's own file stream opens every file
// for writing first and asks the system for the file's length, position and a seek on
// nearly every read (some twenty calls a song); a scan of a large folder spends more
// in those calls than in the tags. This one asks for the length once, keeps the
// position itself and serves the many small reads of a tag's headers from one block
// read ahead, so a song costs an open, a read or two and a close.
// Reads give exactly the bytes TagLib's own stream gives; writes are refused.
class TagFileStream : public TagLib::IOStream {
public:
    explicit TagFileStream(const char* path);
    ~TagFileStream() override;
    TagFileStream(const TagFileStream&) = delete;
    TagFileStream& operator=(const TagFileStream&) = delete;

    TagLib::FileName name() const override { return _name.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long = 0, unsigned long = 0) override {}
    void removeBlock(unsigned long = 0, unsigned long = 0) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return _fd >= 0; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return _position; }
    long length() override { return _length; }
    void truncate(long) override {}

private:
    // Reads of up to this many bytes are served from a block of this size read at
    // their start: a tag's headers, frames and comments come in small reads one after
    // the other.
    static constexpr long kReadAhead = 16 * 1024;

    std::string _name;
    int _fd = -1;
    long _length = 0;
    long _position = 0;
    TagLib::ByteVector _block;  // the bytes of the file from _blockStart on
    long _blockStart = 0;
};
