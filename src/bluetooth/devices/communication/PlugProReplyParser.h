#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Pure decoding of the Rodu Vod kind's system-exclusive replies, kept apart from the
// protocol object so each rule can be pinned on bytes alone.
namespace plug_pro_reply {

using Bytes = std::vector<int>;

// One notification may carry several preset replies. The bytes from the command on
// (packet position 6) are cut at the end of each system-exclusive message: a reply
// ends with its 0xF7, and the next one starts after its timestamp byte and the
// F0 43 58 70 header. Every data byte of a reply is 7-bit, so a payload byte of 0x70
// (a switched-off effect number 48) is never mistaken for a boundary. A trailing
// reply without 0xF7 is kept when it holds more than two bytes.
std::vector<Bytes> splitPresetReplies(const Bytes& fromCommand);

// The decoded user cabinet name reply (command 9), given r = the packet from
// position 7 on: [sub-command, k, ..., name from r[8], ..., active, 0x80, 0xF7].
struct IRName {
    int position = -1;    // list position of the cabinet (34 to 53 on a real amplifier)
    bool active = false;  // an impulse response is loaded in that slot
    QString name;         // empty when nothing is loaded or no name bytes came
};
// Nothing when r is too short to name a position (8 bytes or fewer).
std::optional<IRName> decodeIRName(const Bytes& r);

// The effect chain is accepted only as a permutation of the identifiers 1 to 9.
bool isValidChain(const Bytes& ids);

}  // namespace plug_pro_reply
