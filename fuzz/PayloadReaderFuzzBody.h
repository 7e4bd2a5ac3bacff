#pragma once

#include <cstddef>
#include <cstdint>

#include "FuzzInputScope.h"
#include "bluetooth/devices/effects/NoiseGatePro.h"
#include "support/FakeNuxDevice.h"
#include "support/FakePreset.h"

// Arbitrary bytes into the payload reader, both whole and as a dump in numbered
// pieces. The first byte picks how the rest is cut into pieces (with indices and totals
// taken from the data, so bad ones come up). Returns false when an invariant breaks:
// the writer keeps its length, and reading what it wrote and writing again gives the
// same bytes.
inline bool fuzzPayloadReader(const std::uint8_t* data, std::size_t size) {
    const FuzzInputScope scope;
    FakeNuxDevice device;
    const NuxData whole(data, data + size);

    FakePreset direct(&device);
    direct.setupPresetFromNuxDataArray(whole);
    NoiseGatePro gate;
    gate.setupFromNuxPayload(whole);
    NuxData gateBytes(whole.size(), 0);
    gate.getNuxPayload(gateBytes, size % 2 == 0);

    FakePreset pieces(&device);
    std::size_t at = 1;
    const std::size_t pieceLength = size > 0 ? 1 + data[0] % 16 : 1;
    while (at + 2 <= size) {
        const int index = static_cast<std::int8_t>(data[at]);
        const int total = static_cast<std::int8_t>(data[at + 1]);
        at += 2;
        const std::size_t end = std::min(size, at + pieceLength);
        if (index == 0) pieces.resetNuxData();
        pieces.addNuxPayloadPiece(NuxData(data + at, data + end), index, total);
        at = end;
    }
    if (pieces.payloadPiecesReady()) pieces.setupPresetFromNuxData();

    for (FakePreset* p : {&direct, &pieces}) {
        const NuxData written = p->createNuxDataFromPreset();
        if (written.size() != 2u + static_cast<std::size_t>(p->qrDataLength())) return false;
        FakePreset again(&device);
        again.setupPresetFromNuxDataArray(NuxData(written.begin() + 2, written.end()));
        if (again.createNuxDataFromPreset() != written) return false;
    }
    return true;
}
