/*
 * Builds the equalizers from small tables and loops, and loads device EQ replies into their bands.
 * Band order matters throughout: the position in a table sets the payload byte, the CC and the
 * place in a reply.
 */
#include "bluetooth/devices/effects/plug_pro/EQ.h"

#include <array>

namespace plug_pro {

namespace {

// Entry 0 is the volume, so band n is at index n. Both tables must stay in step.
constexpr std::array<const char*, 11> kTenBandNames{"Vol", "31", "62", "125", "250", "500",
                                                    "1K",  "2K", "4K", "8K",  "16K"};
constexpr std::array<const char*, 11> kTenBandKeys{"eq_vol", "eq_b1", "eq_b2", "eq_b3",
                                                   "eq_b4",  "eq_b5", "eq_b6", "eq_b7",
                                                   "eq_b8",  "eq_b9", "eq_b10"};

// The three 10-band kinds share names, keys and payload bytes 36..46 and differ only
// in their first CC.
template <class Add>
void addTenBands(Add add, int firstCC) {
    // With firstCC 31, i = 3 gives "125", "eq_b3", byte 39 and CC 34.
    for (int i = 0; i < 11; ++i) add(kTenBandNames[i], kTenBandKeys[i], 36 + i, firstCC + i);
}

}  // namespace

EQSixBand::EQSixBand() : EQ(QStringLiteral("6-Band")) {
    static constexpr std::array<const char*, 6> names{"100", "220", "500", "1.2K", "2.6K", "6.4K"};
    // Keys count from 1: i = 0 gives "eq_p1", byte 36 and CC 31.
    for (int i = 0; i < 6; ++i)
        addParameter(names[i], QStringLiteral("eq_p%1").arg(i + 1), ValueFormatters::decibelEQ(),
                     36 + i, 31 + i, 0);
}

EQTenBand::EQTenBand() : EQ(QStringLiteral("10-Band")) {
    addTenBands([this](const char* n, const char* k, int pay,
                       int cc) { addParameter(n, k, ValueFormatters::decibelEQ(), pay, cc, 0); },
                31);
}

EQTenBandBT::EQTenBandBT() : DeviceEQ(QStringLiteral("Bluetooth EQ")) {
    addTenBands([this](const char* n, const char* k, int pay,
                       int cc) { addParameter(n, k, ValueFormatters::decibelEQ(), pay, cc, 0); },
                92);
}

EQTenBandSpeaker::EQTenBandSpeaker() : DeviceEQ(QStringLiteral("Speaker EQ")) {
    addTenBands([this](const char* n, const char* k, int pay,
                       int cc) { addParameter(n, k, ValueFormatters::decibelEQ(), pay, cc, 0); },
                112);
}

void DeviceEQ::setupFromNuxPayload(const NuxData& data) {
    // data[0] sets the volume and data[10] the 16K band; values past the last band are ignored.
    const auto& params = parameters();
    for (size_t i = 0; i < params.size() && i < data.size(); ++i) params[i]->setMidiValue(data[i]);
}

}  // namespace plug_pro
