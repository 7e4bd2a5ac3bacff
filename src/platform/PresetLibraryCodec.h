#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/PresetCategory.h"

// What a "presets.json" held, after conversion of the old list format.
struct DecodedLibrary {
    // False when the file holds no library we can use (it is then kept aside).
    bool readable = false;
    QString error;
    bool oldFormat = false;
    // The file's "Version"; a file without one counts as version 1.
    qint64 version = 2;
    // Presets that lacked a uuid, or shared one with an earlier preset, got a fresh one.
    bool repairedUuids = false;
    // Entries that cannot be part of a library (a preset that is no object or has no text
    // "name", a category that is no object or lacks a text "name" or a "presets" list)
    // are left out, every other one is read; leftOutWhy gives the first reason. The file
    // must then be kept as it was before the library is written.
    size_t presetsLeftOut = 0;
    size_t categoriesLeftOut = 0;
    QString leftOutWhy;
    bool leftOut() const { return presetsLeftOut + categoriesLeftOut > 0; }
    // Presets whose own bytes became their stored text, read without a tree (they were
    // already in the form the program writes).
    size_t presetsKeptAsWritten = 0;
    // The file is the program's own form but for its spacing (an editor's, another
    // program's): written again, it holds the same bytes with the spacing taken away and
    // reads back the same, and is then read without the work of taking it away again.
    bool onlySpacingDiffers = false;
    // Given by the reader of the file, for texts held in its bytes: once a held text has
    // been packed, the memory behind it may go (without keeping the bytes alive).
    std::function<void(const char* begin, const char* end)> letGoOfHeld;
    std::vector<std::unique_ptr<PresetCategory>> categories;
};

// Reading and writing the preset library file {"Version": 2, "Categories": [...]}.
class PresetLibraryCodec {
public:
    // Decodes a whole file. A file that is no JSON, or has no "Categories" list, is
    // unreadable; an entry of the wrong kind is left out and the rest is read.
    //
    // With a holder, which keeps bytes alive and unchanged for as long as it lives, the
    // presets already in the written form hold their texts where they stand in bytes
    // rather than packing them now (PackedText::hold); without one every text is packed.
    //
    // doneWith (if any) hears of each part of bytes the decode has read and will not read
    // again; the holder may let the memory behind it go if it gives the same bytes back
    // when they are read later (a mapped file's pages can).
    using DoneWith = std::function<void(const char* begin, const char* end)>;
    static DecodedLibrary decode(const QByteArray& bytes, std::shared_ptr<const void> holder = {},
                                 DoneWith doneWith = {});

    // decode() in two steps. decodeBySpans cuts the usual file shape into the presets'
    // texts and a small rest, and reads the presets in parallel: a preset already in the
    // form the program writes keeps its own bytes, checked without a tree; any other is
    // parsed into a tree and written back, as the whole-tree decode does. It returns nothing
    // for anything else (other shapes, any error), and decode() then falls back on
    // decodeWholeTree, the plain parse of the whole file into one tree. Both give the
    // same library for every file; decodeWholeTree is the reference the tests hold
    // decodeBySpans to.
    //
    // When what decodeBySpans has read already shows the file unreadable (it is no JSON:
    // it ends early, a preset's text is invalid, ...), it says why in unreadableBecause,
    // and decode() reports that without the long whole-tree parse, which could only fail
    // as well. The reason may name another fault of the file than the whole tree would.
    // It leaves out a preset without a text "name" as the whole tree does; entries of
    // other wrong kinds send the file to the whole tree.
    static std::optional<DecodedLibrary> decodeBySpans(const QByteArray& bytes,
                                                       QString* unreadableBecause = nullptr,
                                                       std::shared_ptr<const void> holder = {},
                                                       DoneWith doneWith = {});
    static DecodedLibrary decodeWholeTree(const QByteArray& bytes);

    // Takes what the file needs from the categories as they are now (cheap: the
    // presets' texts are shared, not copied) and returns the function that builds the
    // bytes, which may run on another thread.
    static std::function<QByteArray()> snapshot(
        const std::vector<std::unique_ptr<PresetCategory>>& categories);
    static QByteArray encode(const std::vector<std::unique_ptr<PresetCategory>>& categories) {
        return snapshot(categories)();
    }
};
