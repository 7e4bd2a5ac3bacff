#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/StoredPreset.h"

// Reads a preset's JSON text without building a tree, for the case that needs none:
// text already in the form the program writes (json_util::dump: compact, each key of an
// object once, numbers and escapes spelled exactly as the writer spells them). Such a
// text is valid JSON and its tree dumps back to the same bytes, so the library keeps it
// as the preset's stored text as it stands.
//
// Anything else (other spacing, a repeated key, 1e2 or 1.50, an escaped "/", invalid
// JSON, a preset without a text "name", ...) gives none, and the caller takes the
// tree's way, which decides.
class PresetTextReader {
public:
    struct Result {
        // As StoredPreset reads them from the map.
        StoredPreset::Fields fields;
        // The "uuid" text, when it is one.
        std::string uuid;
        bool uuidIsText = false;
    };

    PresetTextReader();
    ~PresetTextReader();
    PresetTextReader(const PresetTextReader&) = delete;
    PresetTextReader& operator=(const PresetTextReader&) = delete;

    // The text [begin, end) of one JSON object; no byte outside it is read. maxDepth:
    // the deepest nesting of lists and objects taken, the object itself counting as 1.
    // Not thread-safe: one reader per thread.
    std::optional<Result> read(const char* begin, const char* end, int maxDepth);
    // The same for a text that is in the written form once the spacing JSON allows
    // between its tokens is taken away (an editor's, another program's); that form is
    // written at out, which has room for end - begin bytes, and *outSize is its size.
    // One pass over the text, none over a copy.
    std::optional<Result> readSpaced(const char* begin, const char* end, int maxDepth, char* out,
                                     size_t* outSize);
    std::optional<Result> readSpaced(const char* begin, const char* end, int maxDepth,
                                     std::string& compact);

private:
    std::optional<Result> readEither(const char* begin, const char* end, int maxDepth, char* out,
                                     size_t* outSize);
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
