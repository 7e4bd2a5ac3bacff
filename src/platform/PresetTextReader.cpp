#include "platform/PresetTextReader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The escapes the writer uses: \" \\ \b \f \n \r \t, and \u00XX (lower-case hex) for the
// other control characters; every other character is written as itself.
constexpr std::array<bool, 256> kPlainByte = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 256; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return t;
}();

// The bytes a number's token is made of; the writer's spelling is checked after.
constexpr std::array<bool, 256> kNumberByte = [] {
    std::array<bool, 256> t{};
    for (char c : std::string_view("0123456789+-.eE")) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

int lowerHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text's content starts at p; returns its closing quote, or nullptr when the text
// is not spelled as the writer spells it (or does not end before end).
const char* writtenTextEnd(const char* p, const char* end) {
    while (p < end) {
        if (kPlainByte[static_cast<unsigned char>(*p)]) {
            ++p;
            continue;
        }
        if (*p == '"') return p;
        if (*p != '\\' || end - p < 2) return nullptr;
        switch (p[1]) {
            case '"':
            case '\\':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                p += 2;
                continue;
            case 'u':
                break;
            default:
                return nullptr;
        }
        if (end - p < 6 || p[2] != '0' || p[3] != '0' || (p[4] != '0' && p[4] != '1'))
            return nullptr;
        const int low = lowerHex(p[5]);
        if (low < 0) return nullptr;
        const int code = (p[4] - '0') * 16 + low;
        if (code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0C || code == 0x0D)
            return nullptr;
        p += 6;
    }
    return nullptr;
}

// writtenTextEnd, 16 bytes at a time up to the first quote, backslash or control byte:
// nearly every text is plain, and a byte loop's branch per byte is most of its cost.
const char* textEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_cmpeq_epi8(_mm_max_epu8(v, lastControl), lastControl));
        if (const int m = _mm_movemask_epi8(special)) {
            p += std::countr_zero(static_cast<unsigned>(m));
            return *p == '"' ? p : writtenTextEnd(p, end);
        }
        p += 16;
    }
#endif
    return writtenTextEnd(p, end);
}

// The text a written-form content stands for.
std::string unescapeWritten(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        const char e = raw[++i];
        switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                out += static_cast<char>((raw[i + 3] - '0') * 16 + lowerHex(raw[i + 4]));
                i += 4;
                break;
            default:  // " and backslash
                out += e;
                break;
        }
    }
    return out;
}

QString qtext(std::string_view raw) {
    if (raw.find('\\') == std::string_view::npos)
        return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    const std::string s = unescapeWritten(raw);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// True when digits (no sign, no leading zero) is at most limit, a number of as many
// digits or more.
bool withinDigits(std::string_view digits, std::string_view limit) {
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

// True when an integer token (an optional minus and digits only) is spelled as the
// writer spells a 64-bit integer the tree holds: no leading zero, no "-0", and within
// the signed or unsigned range.
bool writtenInteger(std::string_view token) {
    const bool negative = token.front() == '-';
    const std::string_view digits = negative ? token.substr(1) : token;
    if (digits.empty()) return false;
    if (digits.front() == '0') return digits.size() == 1 && !negative;
    return negative ? withinDigits(digits, "9223372036854775808")
                    : withinDigits(digits, "18446744073709551615");
}

// True when a real's token is how the writer spells the double it reads as: the tree's
// dump formats reals with nlohmann's shortest round-trip digits. A token that is no
// JSON number never equals that spelling.
bool writtenReal(std::string_view token) {
    double d = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
    if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(d)) return false;
    char buf[64];
    const char* e = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
    return std::string_view(buf, static_cast<size_t>(e - buf)) == token;
}

// A number's token of up to 15 bytes, zero-filled to 16: no token holds a zero byte, so
// the 16 bytes tell tokens of any two lengths apart.
struct TokenBytes {
    uint64_t lo = 0;
    uint64_t hi = 0;

    static constexpr size_t kLongest = 15;

    static TokenBytes of(std::string_view token) {
        TokenBytes t;
        for (size_t i = 0; i < token.size() && i < 8; ++i)
            t.lo |= uint64_t(static_cast<unsigned char>(token[i])) << (8 * i);
        for (size_t i = 8; i < token.size(); ++i)
            t.hi |= uint64_t(static_cast<unsigned char>(token[i])) << (8 * (i - 8));
        return t;
    }
    uint32_t hash() const {
        return static_cast<uint32_t>((lo * 0x9E3779B97F4A7C15ULL ^ hi * 0xC2B2AE3D27D4EB4FULL) >>
                                     40);
    }
    bool operator==(const TokenBytes& o) const { return lo == o.lo && hi == o.hi; }
};

// Real spellings already found to be the writer's: a library holds the same few
// thousand values over and over, and formatting a real to compare is the dearest check.
// Holds only spellings that passed the full check, so a hit is that check's answer.
// Two ways to a set, so two busy values of one set do not push each other out.
class NumberMemo {
public:
    bool known(const TokenBytes& t) const {
        const TokenBytes* set = &_slots[(t.hash() & (kSets - 1)) * 2];
        return set[0] == t || set[1] == t;
    }
    void remember(const TokenBytes& t) {
        TokenBytes* set = &_slots[(t.hash() & (kSets - 1)) * 2];
        set[1] = set[0];
        set[0] = t;
    }

private:
    // Well above the distinct values of a library (a thousand reals of one decimal and a
    // few integers). An empty slot (all zero) matches no token.
    static constexpr size_t kSets = 4096;
    TokenBytes _slots[kSets * 2];
};

// A number's token where it starts at p: its length, and whether it is an integer's
// (an optional minus and digits only).
struct NumberToken {
    size_t size = 0;
    bool integer = true;
    TokenBytes bytes;  // when size <= TokenBytes::kLongest
};

constexpr std::array<bool, 256> kIntegerByte = [] {
    std::array<bool, 256> t{};
    for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

NumberToken numberToken(const char* p, const char* end) {
    NumberToken n;
#if defined(__SSE2__) && defined(__x86_64__)  // the 64-bit moves out of a vector
    if (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const __m128i minus = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
        // '.', '+', 'e' and 'E': the bytes only a real's token holds.
        const __m128i realOnly =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('+'))),
                         _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('e')));
        const unsigned inToken = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(isDigit, minus), realOnly)));
        n.size = static_cast<size_t>(std::countr_one(inToken));
        if (n.size <= TokenBytes::kLongest) {
            const unsigned mask = (1u << n.size) - 1;
            const unsigned notInteger = static_cast<unsigned>(_mm_movemask_epi8(realOnly)) |
                                        (static_cast<unsigned>(_mm_movemask_epi8(minus)) & ~1u);
            n.integer = (notInteger & mask) == 0;
            const __m128i iota =
                _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i kept =
                _mm_and_si128(v, _mm_cmplt_epi8(iota, _mm_set1_epi8(static_cast<char>(n.size))));
            n.bytes.lo = static_cast<uint64_t>(_mm_cvtsi128_si64(kept));
            n.bytes.hi = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(kept, kept)));
            return n;
        }
    }
#endif
    const char* q = p;
    while (q < end && kNumberByte[static_cast<unsigned char>(*q)]) {
        n.integer =
            n.integer && (kIntegerByte[static_cast<unsigned char>(*q)] || (*q == '-' && q == p));
        ++q;
    }
    n.size = static_cast<size_t>(q - p);
    if (n.size <= TokenBytes::kLongest) n.bytes = TokenBytes::of(std::string_view(p, n.size));
    return n;
}

enum class TopKey { other, name, uuid, productId, channel, isNew };

TopKey topKey(std::string_view key) {
    if (key == "name") return TopKey::name;
    if (key == "uuid") return TopKey::uuid;
    if (key == "product_id") return TopKey::productId;
    if (key == "channel") return TopKey::channel;
    if (key == "new") return TopKey::isNew;
    return TopKey::other;
}

// An object's key as written, with its first bytes and length in one word: keys of up
// to seven bytes are told apart by the word alone.
struct Key {
    std::string_view text;
    uint64_t word;

    // end: the end of the readable bytes; eight from the key's start are read at once
    // when there are.
    Key(std::string_view t, const char* end)
        : text(t), word(uint64_t(std::min<size_t>(t.size(), 255)) << 56) {
        const size_t n = std::min<size_t>(t.size(), 7);
        if (std::endian::native == std::endian::little && end - t.data() >= 8) {
            uint64_t head;
            std::memcpy(&head, t.data(), 8);
            word |= head & ((uint64_t(1) << (8 * n)) - 1);
            return;
        }
        for (size_t i = 0; i < n; ++i)
            word |= uint64_t(static_cast<unsigned char>(t[i])) << (8 * i);
    }
    bool operator==(const Key& o) const {
        return word == o.word && (text.size() <= 7 || text == o.text);
    }
};

}  // namespace

// A recursive descent over the exact bytes the writer produces: every byte must be the
// one the writer would put there, so nothing is looked ahead. Spaced, it also takes the
// spacing JSON allows between tokens, and gives the text without it.
struct PresetTextReader::Impl {
    const char* p = nullptr;
    const char* end = nullptr;
    int maxDepth = 0;
    // Keys of the objects being read, one list per level, reused from preset to preset.
    std::vector<std::vector<Key>> keys;
    Result result;
    bool nameIsText = false;
    NumberMemo numbers;
    // Spaced: the text so far without its spacing, up to copiedFrom, written at out
    // (room for the whole text is made before the walk).
    char* out = nullptr;
    const char* copiedFrom = nullptr;

    template <bool Spaced>
    bool object(int depth);
    template <bool Spaced>
    bool array(int depth);
    template <bool Spaced>
    bool value(int depth, TopKey key);
    bool text(std::string_view* raw);
    bool number(TopKey key);
    bool literal(std::string_view word);
    static bool distinct(std::vector<Key>& k);

    // Where spacing may stand (between two tokens): past it, leaving it out of compact.
    template <bool Spaced>
    void space() {
        if constexpr (Spaced) {
            if (p >= end || !isSpace(*p)) return;
            const size_t n = static_cast<size_t>(p - copiedFrom);
            std::memcpy(out, copiedFrom, n);
            out += n;
            do {
                ++p;
            } while (p < end && isSpace(*p));
            copiedFrom = p;
        }
    }
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
};

bool PresetTextReader::Impl::distinct(std::vector<Key>& k) {
    if (k.size() <= 16) {
        for (size_t i = 1; i < k.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (k[i] == k[j]) return false;
        return true;
    }
    std::sort(k.begin(), k.end(), [](const Key& a, const Key& b) { return a.text < b.text; });
    return std::adjacent_find(k.begin(), k.end()) == k.end();
}

// At the opening quote: past the closing one, with the content in raw.
bool PresetTextReader::Impl::text(std::string_view* raw) {
    const char* close = textEnd(p + 1, end);
    if (!close) return false;
    *raw = std::string_view(p + 1, static_cast<size_t>(close - p - 1));
    p = close + 1;
    return true;
}

bool PresetTextReader::Impl::literal(std::string_view word) {
    if (static_cast<size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()))
        return false;
    p += word.size();
    return true;
}

bool PresetTextReader::Impl::number(TopKey key) {
    const NumberToken n = numberToken(p, end);
    const std::string_view token(p, n.size);
    p += n.size;
    if (token.empty()) return false;
    if (n.integer) {
        if (!writtenInteger(token)) return false;
        if (key == TopKey::channel) {
            // Taken as a value only when it is a signed 64-bit integer, as the map does.
            int64_t c = 0;
            const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), c);
            if (ec == std::errc() && ptr == token.data() + token.size())
                result.fields.channel =
                    c < std::numeric_limits<int>::min() || c > std::numeric_limits<int>::max()
                        ? 0
                        : static_cast<int>(c);
        }
        return true;
    }
    const bool memo = n.size <= TokenBytes::kLongest;
    if (memo && numbers.known(n.bytes)) return true;
    if (!writtenReal(token)) return false;
    if (memo) numbers.remember(n.bytes);
    return true;
}

template <bool Spaced>
bool PresetTextReader::Impl::value(int depth, TopKey key) {
    if (p >= end) return false;
    if (key == TopKey::isNew) result.fields.hasNew = true;
    switch (*p) {
        case '{':
            return depth + 1 <= maxDepth && object<Spaced>(depth + 1);
        case '[':
            return depth + 1 <= maxDepth && array<Spaced>(depth + 1);
        case '"': {
            std::string_view raw;
            if (!text(&raw)) return false;
            switch (key) {
                case TopKey::name:
                    result.fields.name = qtext(raw);
                    nameIsText = true;
                    break;
                case TopKey::uuid:
                    result.uuid = unescapeWritten(raw);
                    result.fields.uuid = QString::fromStdString(result.uuid);
                    result.uuidIsText = true;
                    break;
                case TopKey::productId:
                    result.fields.productId = qtext(raw);
                    break;
                default:
                    break;
            }
            return true;
        }
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number(key);
    }
}

// At '{'.
template <bool Spaced>
bool PresetTextReader::Impl::object(int depth) {
    std::vector<Key>& k = keys[static_cast<size_t>(depth)];
    k.clear();
    ++p;
    space<Spaced>();
    if (p < end && *p == '}') {
        ++p;
        return true;
    }
    while (true) {
        if (p >= end || *p != '"') return false;
        std::string_view name;
        if (!text(&name)) return false;
        space<Spaced>();
        if (p >= end || *p != ':') return false;
        ++p;
        space<Spaced>();
        k.emplace_back(name, end);
        if (!value<Spaced>(depth, depth == 1 ? topKey(name) : TopKey::other)) return false;
        space<Spaced>();
        if (p >= end) return false;
        if (*p == ',') {
            ++p;
            space<Spaced>();
            continue;
        }
        if (*p != '}') return false;
        ++p;
        return distinct(k);
    }
}

// At '['.
template <bool Spaced>
bool PresetTextReader::Impl::array(int depth) {
    ++p;
    space<Spaced>();
    if (p < end && *p == ']') {
        ++p;
        return true;
    }
    while (true) {
        if (!value<Spaced>(depth, TopKey::other)) return false;
        space<Spaced>();
        if (p >= end) return false;
        if (*p == ',') {
            ++p;
            space<Spaced>();
            continue;
        }
        if (*p != ']') return false;
        ++p;
        return true;
    }
}

PresetTextReader::PresetTextReader() : _impl(std::make_unique<Impl>()) {}
PresetTextReader::~PresetTextReader() = default;

std::optional<PresetTextReader::Result> PresetTextReader::read(const char* begin, const char* end,
                                                               int maxDepth) {
    return readEither(begin, end, maxDepth, nullptr, nullptr);
}

std::optional<PresetTextReader::Result> PresetTextReader::readSpaced(const char* begin,
                                                                     const char* end, int maxDepth,
                                                                     char* out, size_t* outSize) {
    return readEither(begin, end, maxDepth, out, outSize);
}

std::optional<PresetTextReader::Result> PresetTextReader::readSpaced(const char* begin,
                                                                     const char* end, int maxDepth,
                                                                     std::string& compact) {
    compact.resize(static_cast<size_t>(end - begin));
    size_t n = 0;
    std::optional<Result> read = readEither(begin, end, maxDepth, compact.data(), &n);
    compact.resize(read ? n : 0);
    return read;
}

std::optional<PresetTextReader::Result> PresetTextReader::readEither(const char* begin,
                                                                     const char* end, int maxDepth,
                                                                     char* out, size_t* outSize) {
    Impl& m = *_impl;
    const size_t size = static_cast<size_t>(end - begin);
    if (size < 2 || *begin != '{' || maxDepth < 1) return std::nullopt;
    // Outside its texts the written form is ASCII, so this checks the texts' UTF-8.
    if (!simdjson::validate_utf8(begin, size)) return std::nullopt;
    m.p = begin;
    m.end = end;
    m.maxDepth = maxDepth;
    // One key list per level, made before the walk so none moves during it.
    if (m.keys.size() < static_cast<size_t>(maxDepth) + 1)
        m.keys.resize(static_cast<size_t>(maxDepth) + 1);
    m.result = Result();
    m.nameIsText = false;
    bool read = false;
    if (out) {
        m.out = out;
        m.copiedFrom = begin;
        read = m.object<true>(1);
        if (read) {
            const size_t n = static_cast<size_t>(m.p - m.copiedFrom);
            std::memcpy(m.out, m.copiedFrom, n);
            m.out += n;
            *outSize = static_cast<size_t>(m.out - out);
        }
    } else {
        read = m.object<false>(1);
    }
    // Nothing may follow the object.
    if (!read || m.p != end || !m.nameIsText) return std::nullopt;
    return std::move(m.result);
}
