/*
 * Copies JSON text in one pass, dropping the spacing between tokens. A table gives each byte a
 * kind, and the loop acts on it: runs of spacing are skipped, quoted texts are copied whole, other
 * bytes go one by one. The kind of the last byte copied helps decide whether spacing may go.
 */
#include "utilities/JsonLayout.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum Byte : unsigned char { other, space, punctuation, quote };

constexpr std::array<unsigned char, 256> kKind = [] {
    std::array<unsigned char, 256> t{};
    for (char c : std::string_view(" \t\n\r")) t[static_cast<unsigned char>(c)] = space;
    for (char c : std::string_view("{}[]:,")) t[static_cast<unsigned char>(c)] = punctuation;
    t['"'] = quote;
    return t;
}();

unsigned char kind(char c) {
    return kKind[static_cast<unsigned char>(c)];
}

// From inside a text: the next quote or backslash, or end.
const char* nextQuoteOrBackslash(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quoteByte = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int m = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, quoteByte), _mm_cmpeq_epi8(v, backslash)));
        // Bit i stands for byte i, so the lowest set bit is the first match: a mask of 8 gives p +
        // 3.
        if (m) return p + std::countr_zero(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\') ++p;
    return p;
}

}  // namespace

namespace json_util {

bool withoutLayout(const char* p, const char* end, std::string& out) {
    // The output is never longer than the input, so this sizing covers every write below. After a
    // false return, out holds unfinished content.
    out.resize(static_cast<size_t>(end - p));
    char* o = out.data();
    // Spacing before the first token or after the last one is layout too.
    unsigned char before = punctuation;
    while (p < end) {
        const unsigned char k = kind(*p);
        if (k == space) {
            const char* next = p + 1;
            while (next < end && kind(*next) == space) ++next;
            // Dropping the space in "1 2" would make 12; in "[1, 2]" the comma before it lets it
            // go.
            if (next < end && before != punctuation && kind(*next) != punctuation) return false;
            p = next;
            continue;
        }
        if (k == quote) {
            const char* close = p + 1;
            while (true) {
                close = nextQuoteOrBackslash(close, end);
                if (close == end) return false;
                if (*close == '"') break;
                if (end - close < 2) return false;
                // Steps over the escaped byte too, so the quote in \" does not end the text.
                close += 2;
            }
            ++close;
            const size_t n = static_cast<size_t>(close - p);
            std::memcpy(o, p, n);
            o += n;
            p = close;
            before = quote;
            continue;
        }
        *o++ = *p++;
        before = k;
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return true;
}

}  // namespace json_util
