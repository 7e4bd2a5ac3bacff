#include "bluetooth/devices/communication/PlugProReplyParser.h"

#include <array>

namespace plug_pro_reply {

namespace {

// What follows the timestamp byte at the start of every Rodu Vod reply.
constexpr std::array<int, 4> kSysExHeader{0xF0, 0x43, 0x58, 0x70};

bool headerAt(const Bytes& d, size_t at) {
    if (at + kSysExHeader.size() > d.size()) return false;
    for (size_t i = 0; i < kSysExHeader.size(); ++i)
        if (d[at + i] != kSysExHeader[i]) return false;
    return true;
}

}  // namespace

std::vector<Bytes> splitPresetReplies(const Bytes& d) {
    std::vector<Bytes> replies;
    size_t start = 0;
    while (start < d.size()) {
        size_t end = start;
        while (end < d.size() && d[end] != 0xF7) ++end;
        if (end == d.size()) {
            if (d.size() - start > 2) replies.emplace_back(d.begin() + start, d.end());
            break;
        }
        replies.emplace_back(d.begin() + start, d.begin() + end + 1);
        // The next reply, if any, starts after timestamp bytes (high bit set) and the
        // system-exclusive header; anything else after an 0xF7 is not a reply.
        size_t next = end + 1;
        while (next < d.size() && d[next] >= 0x80 && d[next] != 0xF0) ++next;
        if (!headerAt(d, next)) break;
        start = next + kSysExHeader.size();
    }
    return replies;
}

std::optional<IRName> decodeIRName(const Bytes& r) {
    const size_t n = r.size();
    if (n <= 8) return std::nullopt;
    IRName out;
    out.position = r[1];
    out.active = r[n - 3] != 0;
    if (!out.active) return out;

    size_t nameEnd = n - 3;
    for (size_t i = 8; i + 1 < n; ++i) {
        if (r[i] == 0 && r[i + 1] == 0) {
            nameEnd = i;
            break;
        }
    }
    // Three bytes carry two 7-bit characters: the top bit of the first one is spread
    // over the first two bytes.
    auto add = [&out](int c) {
        c &= 0x7F;
        if (c != 0) out.name.append(QChar(c));  // a zero is padding, never a letter
    };
    for (size_t i = 8; i < nameEnd; i += 3) {
        const size_t left = nameEnd - i;
        const int b0 = r[i];
        const int b1 = left > 1 ? r[i + 1] : 0;
        add(((b0 & 1) << 6) | (b1 >> 1));
        if (left > 2) add(r[i + 2]);
    }
    return out;
}

bool isValidChain(const Bytes& ids) {
    if (ids.size() != 9) return false;
    std::array<bool, 10> seen{};
    for (int id : ids) {
        if (id < 1 || id > 9 || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}

}  // namespace plug_pro_reply
