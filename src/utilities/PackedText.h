#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A text held compressed. For the many texts a program keeps in case they are read:
// a preset library of thousands of presets holds all their texts, though a session
// opens few of them, so they take under half the memory they would as they stand.
// Unpacking gives back the very bytes that were packed.
class PackedText {
public:
    static std::shared_ptr<const PackedText> pack(std::string_view text);

    // The length of the text itself.
    size_t size() const { return _size; }
    std::string unpack() const;
    // Writes the text to out, which has room for size() bytes.
    void unpackTo(char* out) const;

private:
    PackedText() = default;

    std::string _bytes;  // the compressed text, or the text itself when _stored
    size_t _size = 0;
    bool _stored = false;
};
