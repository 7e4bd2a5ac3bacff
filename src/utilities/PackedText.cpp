#include "utilities/PackedText.h"

#include <zstd.h>

#include <QtGlobal>
#include <cstring>
#include <new>

namespace {

// One of zstd's fast levels: a preset library is packed while the program starts and
// unpacked whenever it is written. It takes a preset's text to under 40 %, level 1 to
// under 30 % but takes 1.7 times as long.
constexpr int kLevel = -3;
// Below this a frame's header eats what compression would save.
constexpr size_t kSmallest = 64;

// One compression and one decompression context a thread, made on first use: making
// them for every text would cost more than packing it.
struct Contexts {
    ZSTD_CCtx* compress = nullptr;
    ZSTD_DCtx* decompress = nullptr;
    std::string scratch;

    ~Contexts() {
        ZSTD_freeCCtx(compress);
        ZSTD_freeDCtx(decompress);
    }
};

Contexts& contexts() {
    thread_local Contexts c;
    return c;
}

}  // namespace

std::shared_ptr<const PackedText> PackedText::pack(std::string_view text) {
    std::shared_ptr<PackedText> p(new PackedText());
    p->_size = text.size();
    if (text.size() >= kSmallest) {
        Contexts& c = contexts();
        if (!c.compress) c.compress = ZSTD_createCCtx();
        if (c.compress) {
            c.scratch.resize(ZSTD_compressBound(text.size()));
            const size_t n = ZSTD_compressCCtx(c.compress, c.scratch.data(), c.scratch.size(),
                                               text.data(), text.size(), kLevel);
            if (!ZSTD_isError(n) && n < text.size()) {
                p->_bytes.assign(c.scratch.data(), n);
                return p;
            }
        }
    }
    // Too small to gain, or it would not shrink: kept as it stands.
    p->_bytes.assign(text);
    p->_stored = true;
    return p;
}

std::shared_ptr<const PackedText> PackedText::hold(std::string_view text,
                                                   std::shared_ptr<const void> holder) {
    std::shared_ptr<PackedText> p(new PackedText());
    p->_size = text.size();
    p->_held = text;
    p->_holder = std::move(holder);
    return p;
}

std::string PackedText::unpack() const {
    std::string out(_size, '\0');
    unpackTo(out.data());
    return out;
}

void PackedText::unpackTo(char* out) const {
    if (_holder) {
        if (_size > 0) std::memcpy(out, _held.data(), _size);
        return;
    }
    if (_stored) {
        if (_size > 0) std::memcpy(out, _bytes.data(), _size);
        return;
    }
    Contexts& c = contexts();
    if (!c.decompress) c.decompress = ZSTD_createDCtx();
    if (!c.decompress) throw std::bad_alloc();
    const size_t n = ZSTD_decompressDCtx(c.decompress, out, _size, _bytes.data(), _bytes.size());
    // Our own frame can only fail to unpack if memory was overwritten; going on would
    // write whatever is there into the user's files.
    if (ZSTD_isError(n) || n != _size)
        qFatal("A packed text no longer unpacks (%s)",
               ZSTD_isError(n) ? ZSTD_getErrorName(n) : "wrong length");
}
