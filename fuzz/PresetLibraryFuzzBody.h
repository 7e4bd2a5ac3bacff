#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PresetLibraryCodec.h"
#include "utilities/Json.h"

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

// Arbitrary bytes as a preset library file. Returns false when the parallel decode
// differs from the whole-tree one (or calls a file unreadable that the whole tree
// reads), or when decode() differs from either.
inline bool fuzzPresetLibrary(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DecodedLibrary reference = PresetLibraryCodec::decodeWholeTree(bytes);
    QString unreadableBecause;
    if (std::optional<DecodedLibrary> bySpans =
            PresetLibraryCodec::decodeBySpans(bytes, &unreadableBecause)) {
        if (!bySpans->readable || !sameDecodedLibrary(*bySpans, reference, bytes)) return false;
    } else if (!unreadableBecause.isEmpty() && reference.readable) {
        return false;  // refused a file the whole tree takes
    }
    return sameDecodedLibrary(PresetLibraryCodec::decode(bytes), reference, bytes);
}
