/*
 * Builds the lists of effect models a preset can choose from, one list per slot identifier.
 * group() maps an identifier to one of the builder methods, and each of those creates its models
 * on the heap and hands the whole list to the caller, who owns them. No state is kept between
 * calls, so two lists never share a model. The order of the push_back calls is the order the user
 * sees.
 */
#include "bluetooth/devices/effects/plug_pro/PlugProCatalog.h"

#include "bluetooth/devices/effects/NoiseGatePro.h"
#include "bluetooth/devices/effects/plug_pro/Amps.h"
#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"
#include "bluetooth/devices/effects/plug_pro/Cabinets.h"
#include "bluetooth/devices/effects/plug_pro/Compressor.h"
#include "bluetooth/devices/effects/plug_pro/Delay.h"
#include "bluetooth/devices/effects/plug_pro/EFX.h"
#include "bluetooth/devices/effects/plug_pro/EQ.h"
#include "bluetooth/devices/effects/plug_pro/Modulation.h"
#include "bluetooth/devices/effects/plug_pro/Reverb.h"
#include "bluetooth/devices/effects/plug_pro/WahDummyPro.h"

namespace plug_pro {

// A list of one, so that identifier 0 can be looked up like the other groups; its model reports
// nuxIndex 1 although it sits at position 0.
ProcessorList PlugProCatalog::wah() {
    ProcessorList list;
    // The pointers are move-only and an initializer list can only be copied from, so the lists
    // here are filled by push_back.
    list.push_back(std::make_unique<WahDummyPro>());
    return list;
}

ProcessorList PlugProCatalog::compressors() {
    ProcessorList list;
    list.push_back(std::make_unique<RoseCompPro>());
    list.push_back(std::make_unique<KComp>());
    list.push_back(std::make_unique<StudioComp>());
    return list;
}

// TouchWahPro is offered here, under identifier 2; wah() holds just the placeholder.
ProcessorList PlugProCatalog::efx() {
    ProcessorList list;
    list.push_back(std::make_unique<DistortionPlus>());
    list.push_back(std::make_unique<RCBoost>());
    list.push_back(std::make_unique<ACBoost>());
    list.push_back(std::make_unique<DistOne>());
    list.push_back(std::make_unique<TSDrive>());
    list.push_back(std::make_unique<BluesDrive>());
    list.push_back(std::make_unique<MorningDrive>());
    list.push_back(std::make_unique<EatDist>());
    list.push_back(std::make_unique<RedDirt>());
    list.push_back(std::make_unique<Crunch>());
    list.push_back(std::make_unique<MuffFuzz>());
    list.push_back(std::make_unique<Katana>());
    list.push_back(std::make_unique<STSinger>());
    list.push_back(std::make_unique<TouchWahPro>());
    return list;
}

// Every call builds all 29 models, so keep the returned list rather than calling again to read a
// value back: a second call gives other models, at their defaults.
ProcessorList PlugProCatalog::amplifiers() {
    ProcessorList list;
    list.push_back(std::make_unique<JazzClean>());
    list.push_back(std::make_unique<DeluxeRvb>());
    list.push_back(std::make_unique<BassMate>());
    list.push_back(std::make_unique<Tweedy>());
    list.push_back(std::make_unique<TwinRvb>());
    list.push_back(std::make_unique<HiWire>());
    list.push_back(std::make_unique<CaliCrunch>());
    list.push_back(std::make_unique<ClassA15>());
    list.push_back(std::make_unique<ClassA30>());
    list.push_back(std::make_unique<Plexi100>());
    list.push_back(std::make_unique<Plexi45>());
    list.push_back(std::make_unique<Brit800>());
    list.push_back(std::make_unique<Pl1987x50>());
    list.push_back(std::make_unique<Slo100>());
    list.push_back(std::make_unique<FiremanHBE>());
    list.push_back(std::make_unique<DualRect>());
    list.push_back(std::make_unique<DIEVH4>());
    list.push_back(std::make_unique<VibroKing>());
    list.push_back(std::make_unique<Budda>());
    list.push_back(std::make_unique<MrZ38>());
    list.push_back(std::make_unique<SuperRvb>());
    list.push_back(std::make_unique<BritBlues>());
    list.push_back(std::make_unique<MatchD30>());
    list.push_back(std::make_unique<Brit2000>());
    list.push_back(std::make_unique<UberHiGain>());
    list.push_back(std::make_unique<AGL>());
    list.push_back(std::make_unique<MLD>());
    list.push_back(std::make_unique<OptimaAir>());
    list.push_back(std::make_unique<Stageman>());
    return list;
}

ProcessorList PlugProCatalog::equalizers() {
    ProcessorList list;
    list.push_back(std::make_unique<EQSixBand>());
    list.push_back(std::make_unique<EQTenBand>());
    return list;
}

// A list of one again, so callers can treat the gate like the groups with a real choice.
ProcessorList PlugProCatalog::noiseGate() {
    ProcessorList list;
    list.push_back(std::make_unique<NoiseGatePro>());
    return list;
}

ProcessorList PlugProCatalog::modulation() {
    ProcessorList list;
    list.push_back(std::make_unique<ModCE1>());
    list.push_back(std::make_unique<ModCE2>());
    list.push_back(std::make_unique<STChorusPro>());
    list.push_back(std::make_unique<Vibrato>());
    list.push_back(std::make_unique<Detune>());
    list.push_back(std::make_unique<FlangerPro>());
    list.push_back(std::make_unique<Phase90>());
    list.push_back(std::make_unique<Phase100>());
    list.push_back(std::make_unique<SCFPro>());
    list.push_back(std::make_unique<VibePro>());
    list.push_back(std::make_unique<TremoloPro>());
    list.push_back(std::make_unique<Rotary>());
    list.push_back(std::make_unique<SCH1Pro>());
    list.push_back(std::make_unique<MonoOctave>());
    return list;
}

ProcessorList PlugProCatalog::delay() {
    ProcessorList list;
    list.push_back(std::make_unique<AnalogDelayV2>());
    list.push_back(std::make_unique<DigitalDelay>());
    list.push_back(std::make_unique<ModDelay>());
    list.push_back(std::make_unique<TapeEcho>());
    list.push_back(std::make_unique<PanDelay>());
    list.push_back(std::make_unique<PhiDelayPro>());
    return list;
}

// The order has to agree with the nuxIndex values in Reverb.h, which are the position plus 1:
// SpringReverb is pushed fourth, sits at position 3 and reports 4.
ProcessorList PlugProCatalog::reverb() {
    ProcessorList list;
    list.push_back(std::make_unique<RoomReverb>());
    list.push_back(std::make_unique<HallReverb>());
    list.push_back(std::make_unique<PlateReverb>());
    list.push_back(std::make_unique<SpringReverb>());
    list.push_back(std::make_unique<ShimmerReverb>());
    list.push_back(std::make_unique<DampReverbPro>());
    return list;
}

// The 34 factory cabinets take positions 0 to 33, so the user cabinets start at position 34. A
// factory cabinet added here must go before the loop to keep the user cabinets last and together.
ProcessorList PlugProCatalog::cabinets() {
    ProcessorList list;
    list.push_back(std::make_unique<JZ120Pro>());
    list.push_back(std::make_unique<DR112Pro>());
    list.push_back(std::make_unique<TR212Pro>());
    list.push_back(std::make_unique<HIWIRE412>());
    list.push_back(std::make_unique<CALI112>());
    list.push_back(std::make_unique<A112>());
    list.push_back(std::make_unique<GB412Pro>());
    list.push_back(std::make_unique<M1960AX>());
    list.push_back(std::make_unique<M1960AV>());
    list.push_back(std::make_unique<M1960TV>());
    list.push_back(std::make_unique<SLO412>());
    list.push_back(std::make_unique<FIREMAN412>());
    list.push_back(std::make_unique<RECT412>());
    list.push_back(std::make_unique<DIE412>());
    list.push_back(std::make_unique<MATCH212>());
    list.push_back(std::make_unique<UBER412>());
    list.push_back(std::make_unique<BS410>());
    list.push_back(std::make_unique<A212Pro>());
    list.push_back(std::make_unique<M1960AHW>());
    list.push_back(std::make_unique<M1936>());
    list.push_back(std::make_unique<BUDDA112>());
    list.push_back(std::make_unique<Z212>());
    list.push_back(std::make_unique<SUPERVERB410>());
    list.push_back(std::make_unique<VIBROKING310>());
    list.push_back(std::make_unique<AGLDB810>());
    list.push_back(std::make_unique<AMPSV212>());
    list.push_back(std::make_unique<AMPSV410>());
    list.push_back(std::make_unique<AMPSV810>());
    list.push_back(std::make_unique<BASSGUY410>());
    list.push_back(std::make_unique<EDEN410>());
    list.push_back(std::make_unique<MKB410>());
    list.push_back(std::make_unique<GHBIRDPro>());
    list.push_back(std::make_unique<GJ15Pro>());
    list.push_back(std::make_unique<MD45Pro>());
    // The index given to a user cabinet is counted from UserCab::firstNuxIndex, not from its list
    // position: with k = 3 the cabinet is at position 37 and gets firstNuxIndex + 3. More factory
    // cabinets would move the position but not that index.
    for (int k = 0; k < UserCab::count; ++k) {
        // Just the first one passes the "User IRs" heading, so it is given once for the whole run.
        // Both arms make a UserCab pointer because the conditional needs one type; push_back then
        // converts it to a Processor pointer.
        list.push_back(k == 0 ? std::make_unique<UserCab>(UserCab::firstNuxIndex, true, "User IRs")
                              : std::make_unique<UserCab>(UserCab::firstNuxIndex + k));
    }
    return list;
}

// The numbers match the FxId of the slot classes, such as 3 for PlugProAmplifier and 8 for Reverb,
// so a slot's own identifier finds its models. group(8) builds six new reverbs, and element 0 is
// RoomReverb.
ProcessorList PlugProCatalog::group(int fxid) {
    switch (fxid) {
        case 0:
            return wah();
        case 1:
            return compressors();
        case 2:
            return efx();
        case 3:
            return amplifiers();
        case 4:
            return equalizers();
        case 5:
            return noiseGate();
        case 6:
            return modulation();
        case 7:
            return delay();
        case 8:
            return reverb();
        case 9:
            return cabinets();
        default:
            // An empty list rather than an error, so a caller must check for it before taking the
            // first element.
            return {};
    }
}

}  // namespace plug_pro
