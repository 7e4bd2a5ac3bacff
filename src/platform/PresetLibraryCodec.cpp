#include "platform/PresetLibraryCodec.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/PresetTextReader.h"
#include "utilities/JsonLayout.h"
#include "utilities/Uuid.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr const char* kDefaultProductId = "mighty_plug_air";

DecodedLibrary unreadable(QString why) {
    DecodedLibrary d;
    d.readable = false;
    d.error = std::move(why);
    return d;
}

// Gives a preset a uuid that no earlier preset of the file has.
class UuidRegistry {
public:
    // True when the preset's uuid had to be replaced.
    bool claim(Json& preset) {
        const Json* u = json_util::find(preset, "uuid");
        if (keeps(u && u->is_string() ? &u->get_ref<const std::string&>() : nullptr)) return false;
        preset["uuid"] = fresh();
        return true;
    }

    // True when a preset whose "uuid" is that text (nullptr: missing or not a text)
    // keeps it; it is then taken.
    bool keeps(const std::string* uuid) { return uuid && _seen.insert(*uuid).second; }

    // A uuid no preset has, taken.
    std::string fresh() {
        std::string fresh;
        do {
            fresh = uuidV4().toStdString();
        } while (!_seen.insert(fresh).second);
        return fresh;
    }

private:
    std::unordered_set<std::string> _seen;
};

std::shared_ptr<StoredPreset> takePreset(Json& slot) {
    Json p = std::move(slot);
    slot = nullptr;  // frees as we go, so the tree and the texts are not both held
    return StoredPreset::fromMap(std::move(p));
}

// Notes an entry left out of the library, with the first reason.
void leaveOut(DecodedLibrary& d, size_t& count, const char* why) {
    if (count++ == 0 && d.leftOutWhy.isEmpty()) d.leftOutWhy = QLatin1String(why);
}

// A number too large for a double leaves out the entry that holds it (in the file as it
// was, it is kept).
constexpr const char* kOutOfRange = "a number is out of range";

bool hasText(const Json& object, const char* key) {
    const Json* v = json_util::find(object, key);
    return v && v->is_string();
}

DecodedLibrary decodeOldFormat(Json& list) {
    DecodedLibrary d;
    d.oldFormat = true;
    d.version = 0;
    UuidRegistry uuids;
    std::vector<std::string> order;
    std::vector<std::vector<std::shared_ptr<StoredPreset>>> groups;
    std::unordered_map<std::string, size_t> groupOf;
    for (Json& p : list) {
        // One entry the conversion cannot place costs that entry only; the file as it
        // was is kept (see DecodedLibrary::leftOut).
        if (!p.is_object()) {
            leaveOut(d, d.presetsLeftOut, "an old-format entry is not an object");
            continue;
        }
        if (!hasText(p, "category")) {
            leaveOut(d, d.presetsLeftOut, "an old-format entry has no text \"category\"");
            continue;
        }
        if (!hasText(p, "name")) {
            leaveOut(d, d.presetsLeftOut, "an old-format entry has no text \"name\"");
            continue;
        }
        if (json_util::holdsUnreadable(p)) {
            leaveOut(d, d.presetsLeftOut, kOutOfRange);
            continue;
        }
        if (!p.contains("product_id")) p["product_id"] = kDefaultProductId;
        uuids.claim(p);
        const std::string cat = p["category"].get<std::string>();
        p.erase("category");
        // Many categories are found by name in a time that does not grow with their number.
        const auto [at, fresh] = groupOf.try_emplace(cat, order.size());
        if (fresh) {
            order.push_back(cat);
            groups.emplace_back();
        }
        groups[at->second].push_back(takePreset(p));
    }
    for (size_t i = 0; i < order.size(); ++i) {
        Json header = Json::object();
        header["name"] = order[i];
        header["presets"] = nullptr;
        d.categories.push_back(PresetCategory::fromHeader(std::move(header), std::move(groups[i])));
    }
    d.readable = true;
    return d;
}

DecodedLibrary decodeObject(Json& doc) {
    DecodedLibrary d;
    const Json* version = json_util::find(doc, "Version");
    d.version = version ? json_util::toInt(*version).value_or(1) : 1;
    auto catsIt = doc.find("Categories");
    if (catsIt == doc.end() || !catsIt->is_array())
        return unreadable(QStringLiteral("no \"Categories\" list"));
    UuidRegistry uuids;
    for (Json& c : *catsIt) {
        if (!c.is_object()) {
            leaveOut(d, d.categoriesLeftOut, "a category is not an object");
            continue;
        }
        if (!hasText(c, "name")) {
            leaveOut(d, d.categoriesLeftOut, "a category has no text \"name\"");
            continue;
        }
        auto presetsIt = c.find("presets");
        if (presetsIt == c.end() || !presetsIt->is_array()) {
            leaveOut(d, d.categoriesLeftOut, "a category has no \"presets\" list");
            continue;
        }
        Json presetsJson = std::move(*presetsIt);
        *presetsIt = nullptr;
        // The category's own keys are written back as they are: none may be unreadable.
        if (json_util::holdsUnreadable(c)) {
            leaveOut(d, d.categoriesLeftOut, kOutOfRange);
            continue;
        }
        std::vector<std::shared_ptr<StoredPreset>> presets;
        presets.reserve(presetsJson.size());
        for (Json& p : presetsJson) {
            if (!p.is_object()) {
                leaveOut(d, d.presetsLeftOut, "a preset is not an object");
                continue;
            }
            if (!hasText(p, "name")) {
                leaveOut(d, d.presetsLeftOut, "a preset has no text \"name\"");
                continue;
            }
            if (json_util::holdsUnreadable(p)) {
                leaveOut(d, d.presetsLeftOut, kOutOfRange);
                continue;
            }
            if (uuids.claim(p)) d.repairedUuids = true;
            presets.push_back(takePreset(p));
        }
        d.categories.push_back(PresetCategory::fromHeader(std::move(c), std::move(presets)));
    }
    d.readable = true;
    return d;
}

// A preset's text inside the file.
struct Span {
    const char* begin;
    const char* end;
    int nesting;  // deepest bracket nesting outside strings
};

// Containers around a preset: the file, "Categories", the category, its "presets".
constexpr int kPresetDepth = 4;

// A preset read from its text, with what the uuid pass needs.
struct ParsedPreset {
    std::shared_ptr<StoredPreset> preset;
    std::string uuid;
    bool uuidIsText = false;
    bool keptAsWritten = false;        // its own bytes are its stored text
    bool unspaced = false;             // ... once its spacing is taken away
    const char* leftOutWhy = nullptr;  // it has no text "name", or a number out of range
};

struct PresetSlot {
    Span span;
    ParsedPreset parsed;
};

// The presets in file order, filled by the splitter while the workers already parse
// the ones it has found. Its storage never moves, so neither side waits on the other
// except for presets not found yet.
class PresetSlots {
public:
    static constexpr size_t kChunk = 16;  // presets a worker takes at a time

    // most: more presets than the file can hold; file: the file's bytes, kept alive and
    // unchanged by holder (if any).
    PresetSlots(size_t most, const char* file, std::shared_ptr<const void> holder,
                PresetLibraryCodec::DoneWith doneWith)
        : _file(file),
          _holder(std::move(holder)),
          _doneWith(std::move(doneWith)),
          _blocks(most / kBlock + 1) {}
    const std::shared_ptr<const void>& holder() const { return _holder; }

    // A reader has read presets [first, first + n). Once every preset up to some point
    // has been read, the file's bytes before it are not needed for now (a preset held
    // there is read again from the file).
    void read(size_t first, size_t n) {
        if (n == 0) return;
        std::lock_guard<std::mutex> lock(_readMutex);
        _chunksRead.emplace(first / kChunk, (*this)[first + n - 1].span.end);
        const char* readTo = _readTo.load(std::memory_order_relaxed);
        for (auto it = _chunksRead.begin(); it != _chunksRead.end() && it->first == _chunksBefore;
             it = _chunksRead.erase(it)) {
            readTo = it->second;
            ++_chunksBefore;
        }
        _readTo.store(readTo, std::memory_order_relaxed);
        // A few large parts rather than many small ones: each costs the system a pass
        // over every processor's view of the memory.
        if (_doneWith && readTo - _letGoTo >= kLetGoBytes) {
            _doneWith(_letGoTo, readTo);
            _letGoTo = readTo;
        }
    }
    // Where every preset before has been read.
    const char* readTo() const { return _readTo.load(std::memory_order_relaxed); }

    // The splitter's side.
    void add(Span span) {
        std::unique_ptr<PresetSlot[]>& block = _blocks[_count / kBlock];
        if (!block) block = std::make_unique<PresetSlot[]>(kBlock);
        block[_count % kBlock].span = span;
        if (++_count % kChunk == 0) publish(_count);
    }
    void finish(bool found) {
        if (_finished) return;
        _finished = true;
        if (!found) _cancelled = true;
        publish(_count | kDone);
    }
    void cancel() { _cancelled = true; }
    bool cancelled() const { return _cancelled.load(std::memory_order_relaxed); }

    // A worker's finding that ends the work: a preset that is no JSON makes the whole
    // file none.
    void notJson(const PresetSlot& slot, const QString& why) {
        {
            std::lock_guard<std::mutex> lock(_failureMutex);
            if (_notJson.isEmpty())
                _notJson = QStringLiteral("invalid JSON in the preset at byte %1: %2")
                               .arg(slot.span.begin - _file)
                               .arg(why);
        }
        cancel();
    }
    QString notJsonWhy() {
        std::lock_guard<std::mutex> lock(_failureMutex);
        return _notJson;
    }
    size_t count() const { return _count; }  // on the splitter's thread

    PresetSlot& operator[](size_t i) { return _blocks[i / kBlock][i % kBlock]; }

    // A worker's side: waits until presets [first, first + n) are found or the search
    // is over; returns how many of them there are.
    size_t await(size_t first, size_t n) {
        while (true) {
            const size_t v = _published.load(std::memory_order_acquire);
            const size_t found = v & ~kDone;
            if (found >= first + n) return n;
            if (v & kDone) return found > first ? found - first : 0;
            _published.wait(v, std::memory_order_acquire);
        }
    }

private:
    static constexpr size_t kBlock = 1024;
    static constexpr size_t kDone = size_t(1) << (sizeof(size_t) * 8 - 1);

    void publish(size_t v) {
        _published.store(v, std::memory_order_release);
        _published.notify_all();
    }

    static constexpr ptrdiff_t kLetGoBytes = 4 << 20;

    const char* const _file;
    const std::shared_ptr<const void> _holder;
    const PresetLibraryCodec::DoneWith _doneWith;
    std::mutex _readMutex;
    std::map<size_t, const char*> _chunksRead;  // beyond the first one not read yet
    size_t _chunksBefore = 0;                   // chunks read from the start on
    std::atomic<const char*> _readTo{_file};
    const char* _letGoTo = _file;
    std::vector<std::unique_ptr<PresetSlot[]>> _blocks;
    size_t _count = 0;
    std::mutex _failureMutex;
    QString _notJson;
    bool _finished = false;
    std::atomic<size_t> _published{0};
    std::atomic<bool> _cancelled{false};
};

// The bytes the scan stops at, outside strings and inside them.
struct ScanTable {
    bool outside[256] = {};
    bool inside[256] = {};
};
constexpr ScanTable kScan = [] {
    ScanTable t;
    for (char c : std::string_view("\"{}[]")) t.outside[static_cast<unsigned char>(c)] = true;
    for (char c : std::string_view("\"\\")) t.inside[static_cast<unsigned char>(c)] = true;
    return t;
}();

// Quotes, backslashes and brackets among 64 bytes, one bit per byte.
struct BlockBits {
    uint64_t quote = 0;
    uint64_t backslash = 0;
    uint64_t open = 0;   // { and [
    uint64_t close = 0;  // } and ]
};

BlockBits blockBits(const char* p) {
    BlockBits b;
#if defined(__SSE2__)
    // '[' and '{' differ only in bit 0x20, as do ']' and '}'.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lower = _mm_set1_epi8(0x20);
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i folded = _mm_or_si128(v, lower);
        auto bits = [i](__m128i m) {
            return uint64_t(uint32_t(_mm_movemask_epi8(m)) & 0xFFFFu) << (16 * i);
        };
        b.quote |= bits(_mm_cmpeq_epi8(v, quote));
        b.backslash |= bits(_mm_cmpeq_epi8(v, backslash));
        b.open |= bits(_mm_cmpeq_epi8(folded, open));
        b.close |= bits(_mm_cmpeq_epi8(folded, close));
    }
#else
    for (int i = 0; i < 64; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        switch (p[i]) {
            case '"':
                b.quote |= bit;
                break;
            case '\\':
                b.backslash |= bit;
                break;
            case '{':
            case '[':
                b.open |= bit;
                break;
            case '}':
            case ']':
                b.close |= bit;
                break;
            default:
                break;
        }
    }
#endif
    return b;
}

// The bytes escaped by a backslash (an odd run of backslashes escapes the byte after
// it); escapedBefore carries an escape over from the previous 64 bytes.
uint64_t escapedBits(uint64_t backslash, uint64_t& escapedBefore) {
    backslash &= ~escapedBefore;
    const uint64_t followsEscape = backslash << 1 | escapedBefore;
    constexpr uint64_t kEven = 0x5555555555555555ULL;
    const uint64_t oddStarts = backslash & ~kEven & ~followsEscape;
    uint64_t sequencesOnEven = 0;
    escapedBefore = __builtin_add_overflow(oddStarts, backslash, &sequencesOnEven) ? 1 : 0;
    return (kEven ^ (sequencesOnEven << 1)) & followsEscape;
}

// Each bit set from an opening quote up to its closing one.
uint64_t prefixXor(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Where the list or object that opens at begin (outside any text) closes, found 64 bytes
// at a time the way a JSON parser's first stage finds its structure: the masks of
// quotes and backslashes give the bytes inside texts, and only the brackets outside
// them are walked. Returns the byte after the closing bracket, with the deepest nesting;
// nullptr when the bytes end first.
const char* containerEnd(const char* begin, const char* end, int* nesting) {
    uint64_t escapedBefore = 0;
    uint64_t inStringBefore = 0;
    int depth = 0;
    int deepest = 0;
    for (const char* block = begin; block < end; block += 64) {
        const size_t left = static_cast<size_t>(end - block);
        BlockBits b;
        if (left >= 64) {
            b = blockBits(block);
        } else {
            char tail[64] = {};  // zero bytes match nothing
            std::memcpy(tail, block, left);
            b = blockBits(tail);
        }
        const uint64_t quotes = b.quote & ~escapedBits(b.backslash, escapedBefore);
        const uint64_t inString = prefixXor(quotes) ^ inStringBefore;
        inStringBefore = uint64_t(int64_t(inString) >> 63);
        for (uint64_t brackets = (b.open | b.close) & ~inString; brackets;
             brackets &= brackets - 1) {
            const int i = std::countr_zero(brackets);
            if ((b.open >> i) & 1) {
                deepest = std::max(deepest, ++depth);
            } else if (--depth == 0) {
                *nesting = deepest;
                return block + i + 1;
            }
        }
    }
    return nullptr;
}

// Finds the presets of {"Categories": [{"presets": [{...}, ...]}, ...]} in the bytes,
// tracking strings and brackets only: checking the JSON is left to the parser. Gives up
// (false) on whatever it does not expect, which sends the file to the whole-tree
// decode; it must never cut a valid file anywhere but at its presets.
//
// Where what it meets can be no JSON at all (the file ends inside a text or a list, a
// key without its colon, ...) it says so (broken()): the whole tree would only fail
// there too, after a much longer parse. It never says so of a valid file.
class LibrarySplitter {
public:
    // help reads a chunk of the presets found so far; false when there is none to take.
    LibrarySplitter(const char* begin, const char* end, PresetSlots& slots,
                    std::function<bool()> help)
        : _begin(begin),
          _p(begin),
          _end(end),
          _slots(slots),
          _restFrom(begin),
          _help(std::move(help)) {}

    bool split() {
        static constexpr char kBom[] = "\xEF\xBB\xBF";
        if (_end - _p >= 3 && std::equal(kBom, kBom + 3, _p)) _p += 3;
        skipSpace();
        if (!object(&LibrarySplitter::topMember)) return false;
        _rest.append(_restFrom, _end);
        return true;
    }

    // After split(): the file with each preset replaced by its index, valid exactly when
    // the file is, given that every preset's own text is valid too. Made as the presets
    // are found, so the file is read once (the workers let go of what they have read).
    std::string takeRest() { return std::move(_rest); }

    bool broken() const { return !_brokenWhy.isEmpty(); }
    const QString& brokenWhy() const { return _brokenWhy; }

private:
    using Member = bool (LibrarySplitter::*)(std::string_view key);

    // Notes that the file is no JSON at the present position; returns false for the
    // callers to pass on.
    bool broken(const QString& what) {
        if (_brokenWhy.isEmpty()) {
            _brokenWhy =
                _p >= _end
                    ? QStringLiteral("invalid JSON: the file ends %1").arg(what)
                    : QStringLiteral("invalid JSON at byte %1: %2").arg(_p - _begin).arg(what);
        }
        return false;
    }
    bool expected(const char* what) {
        return broken(_p >= _end ? QStringLiteral("where %1 was expected").arg(QLatin1String(what))
                                 : QStringLiteral("%1 expected").arg(QLatin1String(what)));
    }

    char peek() const { return _p < _end ? *_p : '\0'; }

    void skipSpace() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }

    // At a quote: past the closing quote.
    bool skipString() {
        const char* open = _p;
        ++_p;
        while (true) {
            while (_p < _end && !kScan.inside[static_cast<unsigned char>(*_p)]) ++_p;
            if (_p < _end && *_p == '"') {
                ++_p;
                return true;
            }
            if (_end - _p < 2) {
                _p = _end;
                return broken(
                    QStringLiteral("inside a text that starts at byte %1").arg(open - _begin));
            }
            _p += 2;
        }
    }

    // At an opening bracket: past its closing one. Sets _nesting.
    bool skipContainer() {
        if (const char* close = containerEnd(_p, _end, &_nesting)) {
            _p = close;
            return true;
        }
        return skipContainerBytewise();  // which names where the file ends
    }

    bool skipContainerBytewise() {
        const char* open = _p;
        int depth = 0;
        _nesting = 0;
        while (true) {
            while (_p < _end && !kScan.outside[static_cast<unsigned char>(*_p)]) ++_p;
            if (_p == _end)
                return broken(QStringLiteral("inside the list or object that starts at byte %1")
                                  .arg(open - _begin));
            const char c = *_p;
            if (c == '"') {
                if (!skipString()) return false;
                continue;
            }
            ++_p;
            if (c == '{' || c == '[') {
                _nesting = std::max(_nesting, ++depth);
            } else if (--depth == 0) {
                return true;
            }
        }
    }

    bool skipValue() {
        const char c = peek();
        if (c == '"') return skipString();
        if (c == '{' || c == '[') return skipContainer();
        const char* start = _p;
        while (_p < _end && std::string_view(",:{}[]\" \n\r\t").find(*_p) == std::string_view::npos)
            ++_p;
        // Numbers and literals are checked by the parser; none is empty.
        return _p != start || expected("a value");
    }

    // At '{': reads the members, handing each to member() at its value.
    bool object(Member member) {
        if (peek() != '{') return false;
        ++_p;
        skipSpace();
        if (peek() == '}') {
            ++_p;
            return true;
        }
        while (true) {
            skipSpace();
            if (peek() != '"') return expected("a key");
            const char* keyBegin = _p + 1;
            if (!skipString()) return false;
            const std::string_view key(keyBegin, static_cast<size_t>(_p - 1 - keyBegin));
            // An escaped key may spell one we look for.
            if (key.find('\\') != std::string_view::npos) return false;
            skipSpace();
            if (peek() != ':') return expected("':'");
            ++_p;
            skipSpace();
            if (!(this->*member)(key)) return false;
            skipSpace();
            if (peek() == ',') {
                ++_p;
                continue;
            }
            if (peek() != '}') return expected("',' or '}'");
            ++_p;
            return true;
        }
    }

    // At '[': reads the elements, handing each to element().
    template <typename Element>
    bool array(Element element) {
        if (peek() != '[') return false;
        ++_p;
        skipSpace();
        if (peek() == ']') {
            ++_p;
            return true;
        }
        while (true) {
            skipSpace();
            if (!element()) return false;
            skipSpace();
            if (peek() == ',') {
                ++_p;
                continue;
            }
            if (peek() != ']') return expected("',' or ']'");
            ++_p;
            return true;
        }
    }

    bool topMember(std::string_view key) {
        if (key != "Categories") return skipValue();
        // A repeated key keeps its last value only; the whole tree sorts that out.
        if (_seenCategories) return false;
        _seenCategories = true;
        // Anything else here is an error, and the whole tree names it.
        if (peek() != '[') return false;
        return array([this] {
            if (peek() != '{') return false;
            _seenPresets = false;
            return object(&LibrarySplitter::categoryMember);
        });
    }

    bool categoryMember(std::string_view key) {
        if (key != "presets") return skipValue();
        if (_seenPresets) return false;
        _seenPresets = true;
        if (peek() != '[') return false;
        return array([this] {
            if (peek() != '{') return false;
            const char* begin = _p;
            if (!skipContainer()) return false;
            _rest.append(_restFrom, begin);
            _rest += std::to_string(_slots.count());
            _restFrom = _p;
            _slots.add({begin, _p, _nesting});
            // Cutting runs many times as fast as reading: far ahead of the readers, the
            // splitter reads too, so that what the file has in memory at once (from
            // where the readers are to where it is) stays small.
            while (_help && _p - _slots.readTo() > kFarAheadBytes && _help()) {
            }
            return true;
        });
    }

    const char* const _begin;
    const char* _p;
    const char* const _end;
    PresetSlots& _slots;
    bool _seenCategories = false;
    bool _seenPresets = false;
    int _nesting = 0;
    QString _brokenWhy;
    static constexpr ptrdiff_t kFarAheadBytes = 16 << 20;

    std::string _rest;
    const char* _restFrom;
    std::function<bool()> _help;
};

// A preset already in the written form keeps its own bytes, read without a tree: held
// where they stand when the file's bytes have a holder (packed later, off the way to the
// first frame), packed now otherwise.
//
// A preset spaced as editors and other programs space JSON is the written form once
// its spacing is gone: it keeps that form instead, held in a text of its own, and is
// read as fast as the written one (through the tree it took four times as long).
bool keepAsWritten(PresetTextReader& reader, PresetSlot& slot, const PresetSlots& slots) {
    constexpr int kDeepest = json_util::kMaxDepth - kPresetDepth;
    if (slot.span.nesting > kDeepest) return false;  // the tree's way refuses it
    std::string_view text(slot.span.begin, size_t(slot.span.end - slot.span.begin));
    std::shared_ptr<const void> holder = slots.holder();
    std::optional<PresetTextReader::Result> read =
        reader.read(text.data(), text.data() + text.size(), kDeepest);
    if (!read) {
        // Read and taken out of its spacing in one pass, into the text it keeps.
        std::shared_ptr<char[]> own(new char[text.size()]);
        size_t size = 0;
        read =
            reader.readSpaced(text.data(), text.data() + text.size(), kDeepest, own.get(), &size);
        if (!read || size == text.size()) return false;
        text = std::string_view(own.get(), size);
        holder = std::move(own);
        slot.parsed.unspaced = true;
    }
    ParsedPreset& p = slot.parsed;
    p.uuid = std::move(read->uuid);
    p.uuidIsText = read->uuidIsText;
    p.preset = StoredPreset::fromWrittenText(text, std::move(read->fields), std::move(holder));
    p.keptAsWritten = true;
    return true;
}

// Tells the slots that a chunk has been read when the worker leaves it, however it does.
struct ReadOnLeaving {
    PresetSlots& slots;
    size_t first;
    size_t n;
    ~ReadOnLeaving() { slots.read(first, n); }
};

// Reads presets as the splitter finds them, a chunk at a time: those in the written form
// without a tree, the others by parsing their tree (each reader holds one at a time) and
// dumping it. Cancels the slots on a preset the whole-tree decode would not accept.
class ChunkReader {
public:
    // Reads the next chunk of presets that is not taken yet, and only one the splitter
    // has found by upTo (a multiple of the chunk); false when there is none.
    bool readChunk(PresetSlots& slots, std::atomic<size_t>& nextChunk,
                   size_t upTo = std::numeric_limits<size_t>::max()) {
        if (slots.cancelled()) return false;
        size_t first = nextChunk.load(std::memory_order_relaxed);
        do {
            // upTo below one chunk: the splitter has not yet published a chunk it could
            // read, and taking the next one would wait for the splitter, which is itself.
            if (upTo < PresetSlots::kChunk || first > upTo - PresetSlots::kChunk) return false;
        } while (!nextChunk.compare_exchange_weak(first, first + PresetSlots::kChunk,
                                                  std::memory_order_relaxed));
        const size_t n = slots.await(first, PresetSlots::kChunk);
        if (n == 0) return false;
        const ReadOnLeaving readAll{slots, first, n};
        for (size_t i = first; i < first + n; ++i) {
            PresetSlot& slot = slots[i];
            if (keepAsWritten(_reader, slot, slots)) continue;
            QString why;
            std::optional<Json> map =
                json_util::parseNested(slot.span.begin, slot.span.end, kPresetDepth, &why,
                                       json_util::OutOfRange::markUnreadable);
            if (!map) {
                slots.notJson(slot, why);
                return false;
            }
            // Left out as the whole tree leaves them out.
            const Json* name = json_util::find(*map, "name");
            if (!map->is_object() || !name || !name->is_string()) {
                slot.parsed.leftOutWhy = "a preset has no text \"name\"";
                continue;
            }
            if (json_util::holdsUnreadable(*map)) {
                slot.parsed.leftOutWhy = kOutOfRange;
                continue;
            }
            if (const Json* u = json_util::find(*map, "uuid"); u && u->is_string()) {
                slot.parsed.uuid = u->get<std::string>();
                slot.parsed.uuidIsText = true;
            }
            slot.parsed.preset = StoredPreset::fromMap(std::move(*map));
        }
        return true;
    }

private:
    PresetTextReader _reader;
};

void parsePresets(PresetSlots& slots, std::atomic<size_t>& nextChunk) {
    try {
        ChunkReader reader;
        while (reader.readChunk(slots, nextChunk)) {
        }
    } catch (...) {
        slots.cancel();
    }
}

enum class RestForm { asWritten, spaced, other };

// How the file outside its presets (rest: the presets replaced by their indices; doc: its
// tree) stands to what the writer makes of it, which is {"Version":2,"Categories":[...]}
// with each category's keys as they are, compact: the same bytes, the same once its
// spacing is taken away, or other (other keys or values, a repeated key, numbers or
// escapes written otherwise: a rewrite would change more than the spacing).
RestForm formOfRest(const std::string& rest, const Json& doc) {
    static constexpr std::string_view kStart = R"({"Version":2,"Categories":[)";
    std::string unspaced;
    if (!json_util::withoutLayout(rest.data(), rest.data() + rest.size(), unspaced))
        return RestForm::other;
    if (doc.size() != 2 || doc.begin().key() != "Version" || !unspaced.starts_with(kStart) ||
        json_util::dump(doc) != unspaced)
        return RestForm::other;
    return unspaced.size() == rest.size() ? RestForm::asWritten : RestForm::spaced;
}

// Threads of our own (decode already runs on the global pool, which must not be waited
// on from inside it). Leaving the scope cancels the work and joins them.
class PresetWorkers {
public:
    PresetWorkers(PresetSlots& slots, size_t count) : _slots(slots) {
        try {
            for (size_t t = 0; t < count; ++t)
                _threads.emplace_back([this] { parsePresets(_slots, _nextChunk); });
        } catch (...) {
            // Fewer threads still get through the list; the caller works too.
        }
    }
    ~PresetWorkers() {
        _slots.finish(false);
        _slots.cancel();
        join();
    }
    // On the splitter's thread while it is far ahead of the workers: reads one chunk of
    // what it has found; false when there is none left to take.
    bool help() {
        try {
            const size_t found = _slots.count();
            return _helper.readChunk(_slots, _nextChunk, found - found % PresetSlots::kChunk);
        } catch (...) {
            _slots.cancel();
            return false;
        }
    }
    // On the caller's thread once the splitter is done: works along, then waits.
    void workAndJoin() {
        parsePresets(_slots, _nextChunk);
        join();
    }

private:
    void join() {
        for (std::thread& t : _threads)
            if (t.joinable()) t.join();
    }

    PresetSlots& _slots;
    std::atomic<size_t> _nextChunk{0};
    std::vector<std::thread> _threads;
    ChunkReader _helper;
};

}  // namespace

DecodedLibrary PresetLibraryCodec::decode(const QByteArray& bytes,
                                          std::shared_ptr<const void> holder, DoneWith doneWith) {
    QString unreadableBecause;
    if (std::optional<DecodedLibrary> d =
            decodeBySpans(bytes, &unreadableBecause, std::move(holder), std::move(doneWith)))
        return std::move(*d);
    // The whole tree would only fail too, and take many times longer to say so.
    if (!unreadableBecause.isEmpty()) return unreadable(unreadableBecause);
    return decodeWholeTree(bytes);
}

DecodedLibrary PresetLibraryCodec::decodeWholeTree(const QByteArray& bytes) {
    QString error;
    std::optional<Json> doc =
        json_util::parse(bytes, &error, json_util::OutOfRange::markUnreadable);
    if (!doc) return unreadable(error);
    if (doc->is_array()) return decodeOldFormat(*doc);
    if (doc->is_object()) return decodeObject(*doc);
    return unreadable(QStringLiteral("the top level is neither a list nor an object"));
}

std::optional<DecodedLibrary> PresetLibraryCodec::decodeBySpans(const QByteArray& bytes,
                                                                QString* unreadableBecause,
                                                                std::shared_ptr<const void> holder,
                                                                DoneWith doneWith) {
    auto unusable = [unreadableBecause](const QString& why) -> std::optional<DecodedLibrary> {
        if (unreadableBecause) *unreadableBecause = why;
        return std::nullopt;
    };
    // A file of a few kB is parsed sooner than threads start.
    constexpr qsizetype kBytesPerWorker = 16 * 1024;
    // Beside the caller, which splits and then parses too. More workers bring the first
    // frame little sooner: each one's start, fresh memory and share of the splitter's
    // pace cost processor time, and on a busy machine they wait for cores the window's
    // making needs (a 10,000-preset start took from 0.24 s to 0.52 s with seven). With
    // two, its first frame came 20-40 ms sooner than with one, for about 8 % more
    // processor time; with none, it came twice as late.
    constexpr size_t kMaxWorkers = 1;
    const char* const data = bytes.constData();
    const size_t size = static_cast<size_t>(bytes.size());
    // Every preset takes at least two bytes.
    PresetSlots slots(size / 2 + 1, data, std::move(holder), std::move(doneWith));
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    PresetWorkers workers(slots, std::min({hardware - 1, kMaxWorkers,
                                           static_cast<size_t>(bytes.size() / kBytesPerWorker)}));
    LibrarySplitter splitter(data, data + size, slots, [&workers] { return workers.help(); });
    const bool split = splitter.split();
    slots.finish(split);
    if (splitter.broken()) return unusable(splitter.brokenWhy());
    if (const QString why = slots.notJsonWhy(); !why.isEmpty()) return unusable(why);
    if (!split || slots.cancelled()) return std::nullopt;
    const size_t presetCount = slots.count();

    std::string rest = splitter.takeRest();
    QString restWhy;
    std::optional<Json> doc =
        json_util::parse(rest, &restWhy, json_util::OutOfRange::markUnreadable);
    // Valid presets in an invalid rest make an invalid file.
    if (!doc) return unusable(QStringLiteral("invalid JSON outside the presets: %1").arg(restWhy));
    // What a number out of range costs outside the presets, the whole tree decides.
    if (!doc->is_object() || json_util::holdsUnreadable(*doc)) return std::nullopt;
    const RestForm restForm = formOfRest(rest, *doc);
    rest = std::string();

    // The category checks of the whole-tree decode, with every preset in its place.
    auto catsIt = doc->find("Categories");
    if (catsIt == doc->end() || !catsIt->is_array()) return std::nullopt;
    size_t next = 0;
    for (const Json& c : *catsIt) {
        if (!c.is_object()) return std::nullopt;
        const Json* name = json_util::find(c, "name");
        if (!name || !name->is_string()) return std::nullopt;
        const Json* presets = json_util::find(c, "presets");
        if (!presets || !presets->is_array()) return std::nullopt;
        for (const Json& p : *presets) {
            if (!p.is_number_unsigned() || p.get<quint64>() != next) return std::nullopt;
            ++next;
        }
    }
    if (next != presetCount) return std::nullopt;

    workers.workAndJoin();
    if (const QString why = slots.notJsonWhy(); !why.isEmpty()) return unusable(why);
    if (slots.cancelled()) return std::nullopt;

    DecodedLibrary d;
    const Json* version = json_util::find(*doc, "Version");
    d.version = version ? json_util::toInt(*version).value_or(1) : 1;
    UuidRegistry uuids;
    bool everyPresetAsWritten = true;
    bool somePresetSpaced = false;
    size_t k = 0;
    for (Json& c : *catsIt) {
        const size_t count = c["presets"].size();
        c["presets"] = nullptr;
        std::vector<std::shared_ptr<StoredPreset>> presets;
        presets.reserve(count);
        for (size_t i = 0; i < count; ++i, ++k) {
            ParsedPreset& p = slots[k].parsed;
            if (p.leftOutWhy) {
                leaveOut(d, d.presetsLeftOut, p.leftOutWhy);
                continue;
            }
            if (!uuids.keeps(p.uuidIsText ? &p.uuid : nullptr)) {
                // Rare: read the preset again and repair it as the whole-tree decode does.
                const Span span = slots[k].span;
                std::optional<Json> map =
                    json_util::parseNested(span.begin, span.end, kPresetDepth);
                if (!map) return std::nullopt;
                (*map)["uuid"] = uuids.fresh();
                p.preset = StoredPreset::fromMap(std::move(*map));
                p.keptAsWritten = false;
                d.repairedUuids = true;
            }
            if (p.keptAsWritten) ++d.presetsKeptAsWritten;
            everyPresetAsWritten = everyPresetAsWritten && p.keptAsWritten;
            somePresetSpaced = somePresetSpaced || p.unspaced;
            presets.push_back(std::move(p.preset));
        }
        d.categories.push_back(PresetCategory::fromHeader(std::move(c), std::move(presets)));
    }
    d.onlySpacingDiffers = restForm != RestForm::other && everyPresetAsWritten && !d.leftOut() &&
                           !d.repairedUuids && (somePresetSpaced || restForm == RestForm::spaced);
    d.readable = true;
    return d;
}

std::function<QByteArray()> PresetLibraryCodec::snapshot(
    const std::vector<std::unique_ptr<PresetCategory>>& categories) {
    // Pieces in file order: the small glue text before each shared preset text, the
    // last piece with only glue. The texts are unpacked straight into the file's bytes.
    struct Piece {
        std::string glue;
        std::shared_ptr<const PackedText> preset;
    };
    auto pieces = std::make_shared<std::vector<Piece>>();
    std::string glue = R"({"Version":2,"Categories":[)";
    bool firstCategory = true;
    for (const auto& c : categories) {
        if (!firstCategory) glue += ',';
        firstCategory = false;
        glue += '{';
        bool firstKey = true;
        for (const auto& [key, value] : c->header().items()) {
            if (!firstKey) glue += ',';
            firstKey = false;
            glue += json_util::dump(Json(key));
            glue += ':';
            if (key != "presets") {
                glue += json_util::dump(value);
                continue;
            }
            glue += '[';
            bool firstPreset = true;
            for (const auto& p : c->presets()) {
                if (!firstPreset) glue += ',';
                firstPreset = false;
                pieces->push_back({std::move(glue), p->packedText()});
                glue.clear();
            }
            glue += ']';
        }
        glue += '}';
    }
    glue += "]}";
    pieces->push_back({std::move(glue), nullptr});
    return [pieces]() {
        size_t total = 0;
        for (const Piece& piece : *pieces)
            total += piece.glue.size() + (piece.preset ? piece.preset->size() : 0);
        QByteArray out(static_cast<qsizetype>(total), Qt::Uninitialized);
        char* at = out.data();
        for (const Piece& piece : *pieces) {
            std::memcpy(at, piece.glue.data(), piece.glue.size());
            at += piece.glue.size();
            if (!piece.preset) continue;
            piece.preset->unpackTo(at);
            at += piece.preset->size();
        }
        return out;
    };
}
