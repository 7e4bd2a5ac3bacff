#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PresetLibraryCodec.h"
#include "platform/PresetTextReader.h"
#include "utilities/Json.h"
#include "utilities/JsonLayout.h"

// True when two decodes of input gave the same library; why (when given) says where they
// differ. Fresh uuids are random, so a preset may hold a different uuid in each only
// when neither is in the input (both were repaired); the rest of it must still match.
inline bool sameDecodedLibrary(const DecodedLibrary& a, const DecodedLibrary& b,
                               const QByteArray& input, std::string* why = nullptr) {
    auto differ = [why](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    if (a.readable != b.readable) return differ("readable");
    // An unreadable file gives nothing else; the parallel decode may name another of
    // its faults than the whole tree.
    if (!a.readable) return true;
    if (a.oldFormat != b.oldFormat) return differ("oldFormat");
    if (a.version != b.version) return differ("version");
    if (a.repairedUuids != b.repairedUuids) return differ("repairedUuids");
    if (a.presetsLeftOut != b.presetsLeftOut) return differ("presetsLeftOut");
    if (a.categoriesLeftOut != b.categoriesLeftOut) return differ("categoriesLeftOut");
    if (a.categories.size() != b.categories.size()) return differ("number of categories");
    for (size_t c = 0; c < a.categories.size(); ++c) {
        const PresetCategory& ca = *a.categories[c];
        const PresetCategory& cb = *b.categories[c];
        const std::string where = "category " + std::to_string(c);
        if (ca.header() != cb.header()) return differ(where + " header");
        if (ca.name() != cb.name()) return differ(where + " name");
        if (ca.size() != cb.size()) return differ(where + " number of presets");
        for (int i = 0; i < ca.size(); ++i) {
            const StoredPreset& pa = *ca.presets()[static_cast<size_t>(i)];
            const StoredPreset& pb = *cb.presets()[static_cast<size_t>(i)];
            const std::string at = where + " preset " + std::to_string(i);
            if (pa.name() != pb.name()) return differ(at + " name");
            if (pa.productId() != pb.productId()) return differ(at + " product id");
            if (pa.channel() != pb.channel()) return differ(at + " channel");
            if (pa.hasNewFlag() != pb.hasNewFlag()) return differ(at + " new flag");
            if (pa.uuid() == pb.uuid()) {
                if (*pa.text() != *pb.text())
                    return differ(at + " text " + *pa.text() + " / " + *pb.text());
                continue;
            }
            auto fresh = [&input](const QString& u) {
                return u.size() == 36 && !input.contains(u.toUtf8());
            };
            if (!fresh(pa.uuid()) || !fresh(pb.uuid()))
                return differ(at + " uuid " + pa.uuid().toStdString() + " / " +
                              pb.uuid().toStdString());
            Json aligned = pa.copyMap();
            aligned["uuid"] = pb.uuid().toStdString();
            if (json_util::dump(aligned) != *pb.text())
                return differ(at + " text " + *pa.text() + " / " + *pb.text());
        }
    }
    return true;
}

// True when what the reader takes from text (read as one preset's text) is what the
// tree's way would store: the text parses, dumps back to itself, and the stored preset
// reads the same fields from the map. A text the reader leaves to the tree agrees.
inline bool readerAgreesWithTree(const std::string& text, int maxDepth,
                                 std::string* why = nullptr) {
    auto differ = [why](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    PresetTextReader reader;
    const char* end = text.data() + text.size();
    std::optional<PresetTextReader::Result> read = reader.read(text.data(), end, maxDepth);
    if (!read) return true;
    std::optional<Json> tree =
        json_util::parseNested(text.data(), end, json_util::kMaxDepth - maxDepth);
    if (!tree) return differ("taken, but the tree refuses it");
    if (json_util::dump(*tree) != text)
        return differ("taken, but written as " + json_util::dump(*tree));
    const Json* uuid = json_util::find(*tree, "uuid");
    const bool uuidIsText = uuid && uuid->is_string();
    if (read->uuidIsText != uuidIsText || (uuidIsText && read->uuid != uuid->get<std::string>()))
        return differ("uuid");
    const Json* name = json_util::find(*tree, "name");
    if (!name || !name->is_string()) return differ("taken without a text name");
    const std::shared_ptr<StoredPreset> stored = StoredPreset::fromMap(std::move(*tree));
    const StoredPreset::Fields& f = read->fields;
    if (f.name != stored->name()) return differ("name");
    if (f.uuid != stored->uuid()) return differ("uuid text");
    if (f.productId != stored->productId()) return differ("product id");
    if (f.channel != stored->channel()) return differ("channel");
    if (f.hasNew != stored->hasNewFlag()) return differ("new flag");
    return true;
}

// Arbitrary bytes as a preset library file, and as one preset's text. Returns false when
// the parallel decode differs from the whole-tree one (or calls a file unreadable that
// the whole tree reads), when decode() differs from either, or when the reader of
// written texts takes one the tree's way would store otherwise.
inline bool fuzzPresetLibrary(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Containers around a preset: the file, "Categories", the category, its "presets".
    if (!readerAgreesWithTree(std::string(bytes.constData(), size), json_util::kMaxDepth - 4))
        return false;
    const DecodedLibrary reference = PresetLibraryCodec::decodeWholeTree(bytes);
    QString unreadableBecause;
    if (std::optional<DecodedLibrary> bySpans =
            PresetLibraryCodec::decodeBySpans(bytes, &unreadableBecause)) {
        if (!bySpans->readable || !sameDecodedLibrary(*bySpans, reference, bytes)) return false;
        // Said of a file, it is written again as the file without its spacing.
        if (bySpans->onlySpacingDiffers) {
            std::string unspaced;
            if (!json_util::withoutLayout(bytes.constData(), bytes.constData() + size, unspaced) ||
                PresetLibraryCodec::encode(bySpans->categories).toStdString() != unspaced)
                return false;
        }
    } else if (!unreadableBecause.isEmpty() && reference.readable) {
        return false;  // refused a file the whole tree takes
    }
    return sameDecodedLibrary(PresetLibraryCodec::decode(bytes), reference, bytes);
}
