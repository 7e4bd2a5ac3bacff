#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A text held compressed. For the many texts a program keeps in case they are read:
// a preset library of thousands of presets holds all their texts, though a session
// opens few of them, so they take under half the memory they would as they stand.
// Unpacking gives back the very bytes that were packed.
//
// A text can also be held where it already is (in a file read into memory) and packed
// later: reading a large library is then not held up by compressing it.
class PackedText {
public:
    static std::shared_ptr<const PackedText> pack(std::string_view text);
    // The text left where it stands, in bytes that holder keeps alive and unchanged for
    // as long as it lives; pack(heldText()) makes the packed form.
    static std::shared_ptr<const PackedText> hold(std::string_view text,
                                                  std::shared_ptr<const void> holder);
    // True for a text held where it stands (not packed).
    bool isHeld() const { return _holder != nullptr; }
    // The held text; empty unless isHeld().
    std::string_view heldText() const { return _held; }

    // The length of the text itself.
    size_t size() const { return _size; }
    std::string unpack() const;
    // Writes the text to out, which has room for size() bytes.
    void unpackTo(char* out) const;

private:
    PackedText() = default;

    std::string _bytes;                   // the compressed text, or the text itself when _stored
    std::shared_ptr<const void> _holder;  // keeps _held valid
    std::string_view _held;
    size_t _size = 0;
    bool _stored = false;
};
