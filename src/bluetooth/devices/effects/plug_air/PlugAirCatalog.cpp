/*
 * Chooses which classes fill each slot and builds them in list order. Except for the cabinets,
 * version picks one of two type lists, and make turns that list into owned objects. Order matters:
 * the modulation and reverb models return their list position as nuxIndex, so moving or inserting
 * a type means changing indices too.
 */
#include "bluetooth/devices/effects/plug_air/PlugAirCatalog.h"

#include "bluetooth/devices/effects/plug_air/Amps.h"
#include "bluetooth/devices/effects/plug_air/Ampsv2.h"
#include "bluetooth/devices/effects/plug_air/Cabinet.h"
#include "bluetooth/devices/effects/plug_air/Delay.h"
#include "bluetooth/devices/effects/plug_air/EFX.h"
#include "bluetooth/devices/effects/plug_air/EFXv2.h"
#include "bluetooth/devices/effects/plug_air/Modulation.h"
#include "bluetooth/devices/effects/plug_air/Reverb.h"

namespace plug_air {

namespace {

// The comma fold runs left to right, so the list keeps the order of the type arguments.
template <typename... Ts>
ProcessorList make() {
    ProcessorList list;
    list.reserve(sizeof...(Ts));
    (list.push_back(std::make_unique<Ts>()), ...);
    return list;
}

}  // namespace

// Katana is at position 6 of the second list but maps to 4 for version 0, which is Boost, not the
// BassTS at 6.
ProcessorList PlugAirCatalog::efx(int version) {
    if (version == 0)
        return make<TouchWah, UniVibe, TremoloEFX, PhaserEFX, Boost, TSDrive, BassTS, ThreeBandEQ,
                    Muff, Crunch, RedDist, MorningDrive, DistOne>();
    return make<TouchWah, UniVibe, TremoloEFX, PH100EFX, STSinger, TSDrive, Katana, ThreeBandEQ,
                Muff, Crunch, RedDirt, MorningDrive, DistOne, RoseComp>();
}

// Both lists hold 13 models, but positions do not pair up: Stageman is at 10 and Stagemanv2 at 12.
ProcessorList PlugAirCatalog::amplifiers(int version) {
    if (version == 0)
        return make<TwinVerb, JZ120, TweedDlx, Plexi, TopBoost, Lead100, Fireman, DIEVH4, Recto,
                    Optima, Stageman, MLD, AGL>();
    return make<JazzClean, DeluxeRvb, TwinRvbV2, ClassA30, Brit800, Plexi1987x50, FiremanHBE,
                DualRect, DIEVH4v2, AGLv2, Starlift, MLDv2, Stagemanv2>();
}

ProcessorList PlugAirCatalog::cabinets() {
    return make<V1960, A212, BS410, DR112, GB412, JZ120IR, TR212, V412, AGLDB810, AMPSV810, MKB410,
                TRC410, GHBird, GJ15, MD45, GIBJ200, GIBJ45, TL314, MHD28>();
}

ProcessorList PlugAirCatalog::modulation(int version) {
    if (version == 0) return make<Phaser, Chorus, STChorus, Flanger, Vibe, Tremolo>();
    return make<PH100, CE1, STChorus, SCF, Vibe, Tremolo>();
}

// The digital delay moves from position 2 to position 1 between the generations.
ProcessorList PlugAirCatalog::delay(int version) {
    if (version == 0) return make<AnalogDelay, TapeEcho, DigitalDelay, PingPong>();
    return make<AnalogDelay, DigitalDelayv2, ModDelay, PingPong>();
}

// SpringReverb is at 3 in both lists, the position ShimmerReverb maps to when the list ends there.
ProcessorList PlugAirCatalog::reverb(int version) {
    if (version == 0)
        return make<RoomReverb, HallReverb, PlateReverb, SpringReverb, ShimmerReverb>();
    return make<RoomReverbv2, HallReverbv2, PlateReverbv2, SpringReverb>();
}

}  // namespace plug_air
