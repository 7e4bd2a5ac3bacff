/*
 * Pins the effect lists of two device generations, version 0 and version 1, against tables of
 * expected text. Helpers turn a list or a processor into one string, so a single comparison covers
 * order, names, keys, bytes, MIDI CCs, defaults and hotkeys, and some run expectations of their
 * own while building it. A model's position in its list is also its effect number, so inserting or
 * moving an entry changes what the payload means. Later tests pass bytes through a processor's
 * writer and reader, and look up user cabinet names, which depend on the preferences and on a
 * product id provider shared by all cabinets.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <map>

#include "bluetooth/devices/effects/Amplifier.h"
#include "bluetooth/devices/effects/plug_air/Cabinet.h"
#include "bluetooth/devices/effects/plug_air/PlugAirCatalog.h"
#include "bluetooth/devices/value_formatters/SwitchFormatter.h"
#include "platform/SharedPrefs.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeepAwake.h"
#include "support/TempDataDir.h"

using plug_air::PlugAirCatalog;
using plug_air::ProcessorList;
using H = ControllerHandleId;

namespace {

// The values start at 1, so they match the slot numbers passed around as plain integers in the
// tables below.
enum Slot { Efx = 1, Amp = 2, Cab = 3, Mod = 4, Dly = 5, Rvb = 6 };

// Lets the tables name a slot as data instead of calling a different function per row. Cabinets
// take no version, so both generations get the same list. Any number without a case of its own
// returns the reverbs.
ProcessorList listFor(int slot, int version) {
    switch (slot) {
        case Efx:
            return PlugAirCatalog::efx(version);
        case Amp:
            return PlugAirCatalog::amplifiers(version);
        case Cab:
            return PlugAirCatalog::cabinets();
        case Mod:
            return PlugAirCatalog::modulation(version);
        case Dly:
            return PlugAirCatalog::delay(version);
        default:
            return PlugAirCatalog::reverb(version);
    }
}

// Reduces a handle to its id, so that an absent handle and a wrong one can both be compared with
// the optional ids in the table. The label is checked on the way, which means every handle passed
// through here must have an empty one.
std::optional<H> idOf(const std::optional<MidiControllerHandle>& h) {
    if (!h) return std::nullopt;
    EXPECT_TRUE(h->label.isEmpty()) << "slot handles carry no label";
    return h->id;
}

// Joins the names in list order, so a missing, extra or swapped model shows up as a difference in
// one string.
QString names(const ProcessorList& list) {
    QStringList out;
    for (const auto& p : list) out << p->name();
    return out.join(", ");
}

// "name@index" for every model that opens a group in the effect list.
QString separators(const ProcessorList& list) {
    QStringList out;
    // A category belongs only on the model that opens a group. The others must leave it empty,
    // which the else branch checks, so a stray category fails even though it would not appear in
    // the returned text.
    for (const auto& p : list)
        if (p->isSeparator())
            out << QStringLiteral("%1@%2").arg(p->category()).arg(p->nuxIndex());
        else
            EXPECT_TRUE(p->category().isEmpty()) << p->name().toStdString();
    return out.join(", ");
}

// Equivalents asked for the other generation, "-" for none.
QString equivalents(const ProcessorList& list, int otherVersion) {
    QStringList out;
    for (const auto& p : list) {
        // The answer is a position in the other generation's list, not in this one. An empty
        // optional means there is no counterpart and is different from 0, which is a real
        // position.
        const std::optional<int> e = p->getEquivalentEffect(otherVersion);
        out << (e ? QString::number(*e) : QStringLiteral("-"));
    }
    return out.join(" ");
}

}  // namespace

// Every model of a slot answers the slot's byte positions, CCs and hotkeys, in both
// generations: the payload reader takes them from the first model of the slot.
TEST(PlugAirCatalog, EverySlotSharesItsDeviceFacts) {
    // In each row the enable byte comes directly before the type byte, such as 3 and 4 for efx.
    // Amplifiers and cabinets have previous and next hotkeys but no toggle, on or off, so those
    // columns hold nullopt and the test requires the handles to be absent.
    struct Row {
        const char* name;
        int slot, typeIndex, enableIndex, enableCC, selectionCC;
        std::optional<H> toggle, prev, next, on, off;
    } rows[] = {
        {"efx", Efx, 4, 3, 84, 12, H::efxToggle, H::efxPrev, H::efxNext, H::efxOn, H::efxOff},
        {"amp", Amp, 9, 8, 102, 75, std::nullopt, H::ampPrev, H::ampNext, std::nullopt,
         std::nullopt},
        {"cabinet", Cab, 17, 16, 101, 71, std::nullopt, H::cabPrev, H::cabNext, std::nullopt,
         std::nullopt},
        {"mod", Mod, 20, 19, 56, 58, H::modToggle, H::modPrev, H::modNext, H::modOn, H::modOff},
        {"delay", Dly, 25, 24, 28, 88, H::delayToggle, H::delayPrev, H::delayNext, H::delayOn,
         H::delayOff},
        {"reverb", Rvb, 30, 29, 36, 37, H::reverbToggle, H::reverbPrev, H::reverbNext, H::reverbOn,
         H::reverbOff},
    };
    for (const Row& r : rows) {
        // Both generations are held to the same row, so a model added to one of them must use the
        // byte positions and controllers of its slot. For cabinets the two passes read equal
        // lists.
        for (int version : {0, 1}) {
            for (const auto& p : listFor(r.slot, version)) {
                SCOPED_TRACE(QStringLiteral("%1 v%2 %3")
                                 .arg(r.name)
                                 .arg(version)
                                 .arg(p->name())
                                 .toStdString());
                // The index is optional and is compared as a whole, so a model that leaves it
                // unset fails here instead of matching by accident.
                EXPECT_EQ(p->nuxEffectTypeIndex(), r.typeIndex);
                EXPECT_EQ(p->nuxEnableIndex(), r.enableIndex);
                // The enable flag fills a byte of its own and is not inverted: a slot that is on
                // writes 127, as the hall reverb does to byte 29 in the payload test.
                EXPECT_EQ(p->nuxEnableMask(), 127);
                EXPECT_FALSE(p->nuxEnableInverted());
                EXPECT_EQ(p->midiCCEnableValue(), r.enableCC);
                EXPECT_EQ(p->midiCCSelectionValue(), r.selectionCC);
                EXPECT_EQ(idOf(p->midiControlToggle()), r.toggle);
                EXPECT_EQ(idOf(p->midiControlPrev()), r.prev);
                EXPECT_EQ(idOf(p->midiControlNext()), r.next);
                EXPECT_EQ(idOf(p->midiControlOn()), r.on);
                EXPECT_EQ(idOf(p->midiControlOff()), r.off);
                EXPECT_EQ(p->editorUI(), EffectEditorUI::Sliders);
                for (const Parameter* param : p->parameters()) {
                    // Every byte must fit the 40-byte payload.
                    EXPECT_GE(param->payloadIndex(), 0);
                    EXPECT_LT(param->payloadIndex(), 40);
                    // MIDI controller numbers have seven bits, so 127 is the highest one a
                    // parameter can use.
                    EXPECT_GE(param->midiCC(), 0);
                    EXPECT_LE(param->midiCC(), 127);
                }
            }
        }
    }
}

// The lists in display order: names, positions, group dividers, and the mapping onto the
// other generation. The position in the list is the device's effect number.
TEST(PlugAirCatalog, ListsInDisplayOrderWithTheirGenerationMapping) {
    // Each row is checked from its own side, so the mapping need not be symmetric. Boost at 4 maps
    // to Katana at 6 and back, but Optima and the older Stageman both map to 12, and 12 maps back
    // to 10, the Stageman. A "-" marks a model without a counterpart, such as Bass TS.
    struct Row {
        const char* name;
        int slot, version;
        const char* names;
        const char* separators;
        const char* equivalents;  // getEquivalentEffect of the other generation
    } rows[] = {
        {"efx 1.5", Efx, 0,
         "Touch Wah, Uni Vibe, Tremolo, Phaser, Boost, T Screamer, Bass TS, 3 Band EQ, "
         "Muff Fuzz, Crunch, Red Dist, Morning Drive, Dist One",
         "", "0 1 2 3 6 5 - 7 8 9 10 11 12"},
        {"efx 2.1", Efx, 1,
         "Touch Wah, Uni Vibe, Tremolo, PH 100, ST Singer, T Screamer, Katana, 3 Band EQ, "
         "Muff Fuzz, Crunch, Red Dirt, Morning Drive, Dist One, Rose Comp",
         "", "0 1 2 3 - 5 4 7 8 9 10 11 12 -"},
        {"amp 1.5", Amp, 0,
         "Twin Verb, JZ 120, Tweed Dlx, Plexi, Top Boost 30, Lead 100, Fireman, DIE VH4, Recto, "
         "Optima, Stageman, MLD, AGL",
         "Clean@0, Overdrive@3, Distortion@6, Acoustic@9, Bass@11", "2 0 1 5 3 4 6 8 7 12 12 11 9"},
        {"amp 2.1", Amp, 1,
         "Jazz Clean, Deluxe Rvb, Twin Rvb, Class A30, Brit 800, 1987x50, Fireman HBE, "
         "Dual Rect, DIE VH4, AGL, Starlift, MLD, Stageman",
         "Clean@0, Drive@3, Bass@9, Acoustic@12", "1 2 0 4 5 3 6 8 7 12 12 11 10"},
        {"cabinets", Cab, 1,
         "V1960, A212, BS410, DR112, GB412, JZ120, TR212, V412, AGL DB810, AMP SV810, MKB 410, "
         "TRC 410, G HBird EG Magnetic, G J15 EG Magnetic, M D45 EG Magnetic, "
         "GIB J200 EG Magnetic, GIB J45 EG Magnetic, TL 314 EG Magnetic, M HD28 EG Magnetic",
         "Electric IR@0, Bass IR@8, Acoustic IR@12",
         "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18"},
        {"mod 1.5", Mod, 0, "Phaser, Chorus, ST Chorus, Flanger, U-Vibe, Tremolo", "",
         "0 1 2 3 4 5"},
        {"mod 2.1", Mod, 1, "PH 100, CE-1, ST Chorus, SCF, U-Vibe, Tremolo", "", "0 1 2 3 4 5"},
        {"delay 1.5", Dly, 0, "Analog Delay, Tape Echo, Digital Delay, Ping Pong", "", "0 2 1 3"},
        {"delay 2.1", Dly, 1, "Analog Delay, Digital Delay, Mod Delay, Ping Pong", "", "0 2 1 3"},
        {"reverb 1.5", Rvb, 0, "Room, Hall, Plate, Spring, Shimmer Reverb", "", "0 1 2 3 3"},
        {"reverb 2.1", Rvb, 1, "Room, Hall, Plate, Spring", "", "0 1 2 3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ProcessorList list = listFor(r.slot, r.version);
        EXPECT_EQ(names(list), r.names);
        EXPECT_EQ(separators(list), r.separators);
        // 1 - version turns 0 into 1 and 1 into 0, so each list is asked about the other
        // generation.
        EXPECT_EQ(equivalents(list, 1 - r.version), r.equivalents);
        for (size_t i = 0; i < list.size(); ++i) {
            // Ties the stored effect number to the place in the list. If an entry is inserted in
            // the middle, each later model must be renumbered or the device would select a
            // neighbour.
            EXPECT_EQ(list[i]->nuxIndex(), int(i)) << list[i]->name().toStdString();
            // Asked for its own generation (or an unknown one) a model answers itself.
            EXPECT_EQ(list[i]->getEquivalentEffect(r.version), int(i));
            // 7 stands for a version no list belongs to; the model then returns its own position
            // instead of an empty result.
            EXPECT_EQ(list[i]->getEquivalentEffect(7), int(i));
        }
    }
}

TEST(PlugAirCatalog, AmplifiersNameTheirDefaultCabinet) {
    auto cabs = [](int version) {
        QStringList out;
        // The cast to a reference throws if an entry is not an Amplifier, so a wrong type in the
        // list ends the test rather than being skipped.
        for (const auto& p : PlugAirCatalog::amplifiers(version))
            out << QString::number(dynamic_cast<const Amplifier&>(*p).defaultCab());
        return out.join(" ");
    };
    // The numbers follow the amplifier list and point into the cabinet list. The second one, 5,
    // pairs JZ 120 with the cabinet JZ120, and the last, 8, pairs AGL with AGL DB810. Reordering
    // the cabinets would therefore change these pairs too.
    EXPECT_EQ(cabs(0), "6 5 3 4 1 2 7 7 7 14 14 11 8");
    EXPECT_EQ(cabs(1), "5 3 6 1 0 4 7 7 4 8 10 11 14");
}

namespace {

// An amplifier knob position fixes payload byte, CC, hotkey and the master-volume flag.
struct AmpKnob {
    char letter;
    int payloadIndex, midiCC;
    const char* label;
    H handle;
    bool scaled;
};
// The payload byte is the lookup key, so each of the bytes 10 to 15 may appear once. A position
// keeps its controller and hotkey label whatever the model calls the knob: Cut, Mid Freq and
// Bright all sit at P, and Contour sits at G.
const AmpKnob ampKnobs[] = {
    {'G', 10, 79, "Gain", H::ampGain, false},     {'L', 11, 81, "Master Level", H::ampVolume, true},
    {'B', 12, 13, "Bass", H::ampBass, false},     {'M', 13, 14, "Middle", H::ampMiddle, false},
    {'T', 14, 15, "Treble", H::ampTreble, false}, {'P', 15, 80, "Presence/Tone", H::ampTone, false},
};

// "Name(key,Position,default)" per parameter, the catalog's own notation.
QString ampSignature(const Processor& p) {
    QStringList out;
    for (const Parameter* param : p.parameters()) {
        // The knob is found by the parameter's byte alone. Its name and key are then free to vary
        // between models, while the controller, hotkey and scaling are compared with the table.
        const AmpKnob* knob = nullptr;
        for (const AmpKnob& k : ampKnobs)
            if (k.payloadIndex == param->payloadIndex()) knob = &k;
        // An unknown byte is written into the text and the rest is skipped, because the checks
        // below read through knob. The caller's comparison then fails and shows the byte.
        if (!knob) {
            out << QStringLiteral("%1(bad byte %2)").arg(param->name()).arg(param->payloadIndex());
            continue;
        }
        out << QStringLiteral("%1(%2,%3,%4)")
                   .arg(param->name(), param->key(), QString(QChar(knob->letter)))
                   .arg(param->value());
        EXPECT_EQ(param->midiCC(), knob->midiCC) << param->name().toStdString();
        EXPECT_EQ(param->scaledByMasterVolume(), knob->scaled) << param->name().toStdString();
        // The type of the formatter decides which rule applies: a switch must have no hotkey, any
        // other knob must have one and use the shared percentage formatter.
        if (dynamic_cast<const SwitchFormatter*>(param->formatter())) {
            EXPECT_FALSE(param->handle().has_value()) << "switches have no hotkey";
        } else {
            EXPECT_EQ(param->formatter(), ValueFormatters::percentage());
            EXPECT_TRUE(param->handle().has_value()) << param->name().toStdString();
            // An EXPECT does not stop the function, so the handle is tested again before it is
            // read.
            if (param->handle()) {
                EXPECT_EQ(param->handle()->id, knob->handle);
                EXPECT_EQ(param->handle()->label, knob->label);
            }
        }
    }
    return out.join(" ");
}

}  // namespace

TEST(PlugAirCatalog, AmplifierParameters) {
    // The first index is the version, the second the position in the list. Parameter order counts
    // as well: AGL has Mid Freq last in version 0 but before Middle in version 1. A model may
    // leave bytes unused, as Twin Verb does with only 10, 11 and 15.
    const char* expected[2][13] = {
        {
            "Gain(gain,G,78) Level(level,L,80) Tone(tone,P,68)",
            "Gain(gain,G,50) Level(level,L,76) Bass(bass,B,75) Middle(mid,M,62) "
            "Treble(treble,T,50) Tone(tone,P,54)",
            "Gain(gain,G,60) Level(level,L,92) Bass(bass,B,42) Middle(mid,M,59) "
            "Treble(treble,T,66) Tone(tone,P,49)",
            "Gain(gain,G,26) Level(level,L,53) Tone(tone,P,70)",
            "Gain(gain,G,44) Level(level,L,81) Bass(bass,B,35) Middle(mdl,M,71) "
            "Treble(treble,T,52) Tone (Presence)(tone,P,58)",
            "Gain(gain,G,71) Level(level,L,66) Bass(bass,B,60) Middle(middle,M,62) "
            "Treble(treble,T,53) Tone (Presence)(tone,P,67)",
            "Gain(gain,G,54) Level(level,L,69) Tone(tone,P,53)",
            "Gain(gain,G,68) Level(level,L,72) Bass(bass,B,41) Middle(mid,M,64) "
            "Treble(treble,T,55) Tone (Presence)(tone,P,51)",
            "Gain(gain,G,73) Level(level,L,60) Bass(bass,B,69) Middle(mid,M,35) "
            "Treble(treble,T,46) Tone (Presence)(tone,P,63)",
            "Gain(gain,G,72) Level(level,L,100) Bass(bass,B,50) Middle(mid,M,50) "
            "Treble(treble,T,50)",
            "Gain(gain,G,60) Level(level,L,90) Bass(bass,B,50) Middle(mid,M,50) "
            "Treble(treble,T,50)",
            "Gain(gain,G,70) Level(level,L,91) Bass(bass,B,59) Middle(mid,M,50) "
            "Treble(treble,T,61) Mid Freq(mid_freq,P,63)",
            "Gain(gain,G,61) Level(level,L,89) Bass(bass,B,72) Middle(mid,M,50) "
            "Treble(treble,T,63) Mid Freq(mid_freq,P,63)",
        },
        {
            "Gain(gain,G,65) Level(level,L,70) Bass(bass,B,50) Middle(mid,M,65) "
            "Treble(treble,T,55) Bright(tone,P,100)",
            "Gain(gain,G,65) Level(level,L,80) Bass(bass,B,50) Middle(mid,M,70) "
            "Treble(treble,T,60)",
            "Gain(gain,G,60) Level(level,L,85) Bass(bass,B,60) Middle(middle,M,70) "
            "Treble(treble,T,55) Bright(tone,P,100)",
            "Gain(gain,G,50) Level(level,L,80) Bass(bass,B,60) Cut(cut,P,40) Treble(treble,T,60)",
            "Gain(gain,G,44) Level(level,L,81) Bass(bass,B,35) Middle(middle,M,71) "
            "Treble(treble,T,52) Presence(tone,P,58)",
            "Gain(gain,G,44) Level(level,L,81) Bass(bass,B,35) Middle(mid,M,71) "
            "Treble(treble,T,52) Presence(tone,P,58)",
            "Gain(gain,G,70) Level(level,L,77) Bass(bass,B,55) Middle(mid,M,65) "
            "Treble(treble,T,60) Presence(tone,P,70)",
            "Gain(gain,G,60) Level(level,L,70) Bass(bass,B,55) Middle(mid,M,65) "
            "Treble(treble,T,50) Presence(tone,P,65)",
            "Gain(gain,G,65) Level(level,L,80) Bass(bass,B,55) Middle(mid,M,60) "
            "Treble(treble,T,60) Presence(tone,P,65)",
            "Gain(gain,G,61) Level(level,L,89) Bass(bass,B,72) Mid Freq(mid_freq,P,63) "
            "Middle(mid,M,50) Treble(treble,T,63)",
            "Bass(bass,B,60) Mid Freq(mid_freq,P,45) Middle(mid,M,70) Treble(treble,T,55) "
            "Contour(contour,G,0) Level(level,L,80)",
            "Gain(gain,G,61) Level(level,L,89) Bass(bass,B,72) Mid Freq(mid_freq,P,63) "
            "Middle(mid,M,50) Treble(treble,T,63)",
            "Gain(gain,G,60) Level(level,L,70) Bass(bass,B,60) Middle(mid,M,40) "
            "Treble(treble,T,45)",
        },
    };
    for (int version : {0, 1}) {
        const ProcessorList list = PlugAirCatalog::amplifiers(version);
        // Stops before the loop if the length is wrong, since the loop uses the same index for the
        // list and for the 13 expected texts.
        ASSERT_EQ(list.size(), 13u);
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(list[i]->name().toStdString());
            EXPECT_EQ(ampSignature(*list[i]), expected[version][i]);
            int levels = 0;
            // The flag is a bool added as 0 or 1, so the sum counts the parameters that follow the
            // master volume.
            for (const Parameter* p : list[i]->parameters()) levels += p->scaledByMasterVolume();
            EXPECT_EQ(levels, 1) << "exactly one Level follows the master volume";
        }
    }
    // The two switch kinds, and which models carry them.
    const ProcessorList v2 = PlugAirCatalog::amplifiers(1);
    // The signature text does not show which formatter a parameter has, so the switches are
    // checked here by position. Bright is parameter 5 of Jazz Clean and Twin Rvb, Contour is
    // parameter 4 of Starlift.
    EXPECT_EQ(v2[0]->parameters()[5]->formatter(), ValueFormatters::brightMode());
    EXPECT_EQ(v2[2]->parameters()[5]->formatter(), ValueFormatters::brightMode());
    EXPECT_EQ(v2[10]->parameters()[4]->formatter(), ValueFormatters::contourMode());
}

namespace {

// Gives the ids short names for the expected texts. An id that is not listed here prints as "?",
// so a new hotkey needs an entry before a row can match.
const std::map<H, const char*> handleNames = {
    {H::efxLevel, "efxLevel"},         {H::efxGain, "efxGain"},
    {H::efxTone, "efxTone"},           {H::efxRate, "efxRate"},
    {H::efxDepth, "efxDepth"},         {H::efxBass, "efxBass"},
    {H::modRate, "modRate"},           {H::modDepth, "modDepth"},
    {H::modIntensity, "modIntensity"}, {H::delayRepeat, "delayRepeat"},
    {H::delayLevel, "delayLevel"},     {H::delayTime, "delayTime"},
    {H::reverbDecay, "reverbDecay"},   {H::reverbMix, "reverbMix"},
    {H::reverbTone, "reverbTone"},
};
// Must have the same keys as handleNames: the lookup uses at(), which throws for an id that has a
// name but no label.
const std::map<H, const char*> handleLabels = {
    {H::efxLevel, "Level"},     {H::efxGain, "Gain/Drive"},     {H::efxTone, "Tone/Treble"},
    {H::efxRate, "Rate"},       {H::efxDepth, "Depth/Sustain"}, {H::efxBass, "Bass"},
    {H::modRate, "Rate"},       {H::modDepth, "Depth/Width"},   {H::modIntensity, "Intensity/Mix"},
    {H::delayRepeat, "Repeat"}, {H::delayLevel, "Level"},       {H::delayTime, "Time"},
    {H::reverbDecay, "Decay"},  {H::reverbMix, "Level/Mix"},    {H::reverbTone, "Tone/Misc"},
};

// "Name(key,byte/cc,default,handle)" per parameter; a switch shows "switch" as its handle.
QString signature(const Processor& p) {
    QStringList out;
    for (const Parameter* param : p.parameters()) {
        // Stays "?" when a handle exists but its id is not in handleNames. A parameter without a
        // handle prints "none", as in "Type(type,5/21,1,none)" for the wah.
        QString handle = QStringLiteral("?");
        if (!param->handle()) {
            handle = QStringLiteral("none");
        } else if (auto it = handleNames.find(param->handle()->id); it != handleNames.end()) {
            handle = it->second;
            EXPECT_EQ(param->handle()->label, handleLabels.at(it->first))
                << param->name().toStdString();
        }
        out << QStringLiteral("%1(%2,%3/%4,%5,%6)")
                   .arg(param->name(), param->key())
                   .arg(param->payloadIndex())
                   .arg(param->midiCC())
                   .arg(param->value())
                   .arg(handle);
        // Among the lists checked with this helper no parameter follows the master volume; that is
        // left to the Level of the amplifiers.
        EXPECT_FALSE(param->scaledByMasterVolume()) << param->name().toStdString();
    }
    return out.join(" ");
}

}  // namespace

TEST(PlugAirCatalog, EffectParameters) {
    // All models of version 0 have a row, but version 1 lists only those that differ. The rest are
    // compared with their version 0 counterparts in the next test, so a model that stops being
    // shared needs a row here. In the efx, modulation and delay rows a byte keeps its controller,
    // such as 5/21. In the reverb rows the controller follows the role instead: Mix uses 87
    // whether it is at byte 32 or 33.
    struct Row {
        int slot, version, index;
        const char* signature;
    } rows[] = {
        {Efx, 0, 0,
         "Type(type,5/21,1,none) Wow(wow,6/17,60,efxLevel) Sense(sense,7/10,27,efxRate)"},
        {Efx, 0, 1,
         "Rate(rate,5/21,73,efxRate) Depth(depth,6/17,83,efxDepth) Mode(mode,7/10,0,none)"},
        {Efx, 0, 2, "Rate(rate,5/21,58,efxRate) Depth(depth,6/17,73,efxDepth)"},
        {Efx, 0, 3,
         "Rate(rate,5/21,78,efxRate) Depth(depth,6/17,54,efxDepth) "
         "Feedback(feedback,7/10,65,efxGain)"},
        {Efx, 0, 4, "Gain(gain,5/21,41,efxGain) Level(level,6/17,78,efxLevel)"},
        {Efx, 0, 5,
         "Level(level,5/21,41,efxLevel) Tone(tone,6/17,67,efxTone) "
         "Drive(drive,7/10,50,efxGain)"},
        {Efx, 0, 6,
         "Level(level,5/21,41,efxLevel) Tone(tone,6/17,67,efxTone) "
         "Drive(drive,7/10,50,efxGain)"},
        {Efx, 0, 7,
         "Bass(bass,5/21,50,efxBass) Middle(mid,6/17,50,efxLevel) "
         "Treble(treble,7/10,50,efxTone)"},
        {Efx, 0, 8,
         "Level(level,5/21,40,efxLevel) Tone(tone,6/17,50,efxTone) "
         "Sustain(sustain,7/10,40,efxDepth)"},
        {Efx, 0, 9,
         "Level(level,5/21,20,efxLevel) Tone(tone,6/17,80,efxTone) "
         "Gain(gain,7/10,50,efxGain)"},
        {Efx, 0, 10,
         "Level(level,5/21,45,efxLevel) Tone(tone,6/17,55,efxTone) "
         "Drive(drive,7/10,85,efxGain)"},
        {Efx, 0, 11,
         "Level(level,5/21,50,efxLevel) Tone(tone,6/17,50,efxTone) "
         "Drive(drive,7/10,50,efxGain)"},
        {Efx, 0, 12,
         "Level(level,5/21,50,efxLevel) Tone(tone,6/17,40,efxTone) "
         "Drive(drive,7/10,55,efxGain)"},
        {Efx, 1, 3, "Intensity(depth,5/21,78,efxLevel) Rate(rate,6/17,54,efxRate)"},
        {Efx, 1, 4,
         "Volume(level,5/21,35,efxLevel) Gain(gain,6/17,78,efxGain) "
         "Filter(filter,7/10,65,efxTone)"},
        {Efx, 1, 6, "Boost(gain,5/21,100,none) Volume(level,6/17,78,efxLevel)"},
        {Efx, 1, 10,
         "Drive(drive,5/21,80,efxGain) Tone(tone,6/17,30,efxTone) "
         "Level(level,7/10,40,efxLevel)"},
        {Efx, 1, 13, "Sustain(sustain,6/17,55,efxDepth) Level(level,5/21,45,efxLevel)"},
        {Mod, 0, 0,
         "Rate(rate,21/51,39,modRate) Depth(depth,22/52,60,modDepth) "
         "Feedback(feedback,23/55,32,modIntensity)"},
        {Mod, 0, 1,
         "Rate(rate,21/51,60,modRate) Depth(depth,22/52,88,modDepth) "
         "Mix(mix,23/55,64,modIntensity)"},
        {Mod, 0, 2,
         "Rate(rate,21/51,60,modRate) Depth(depth,22/52,74,modDepth) "
         "Mix(mix,23/55,36,modIntensity)"},
        {Mod, 0, 3,
         "Rate(rate,21/51,56,modRate) Depth(depth,22/52,68,modDepth) "
         "Mix(mix,23/55,80,modIntensity)"},
        {Mod, 0, 4,
         "Rate(rate,21/51,54,modRate) Depth(depth,22/52,80,modDepth) "
         "Mode(mode,23/55,0,none)"},
        {Mod, 0, 5, "Rate(rate,21/51,59,modRate) Depth(depth,22/52,63,modDepth)"},
        {Mod, 1, 0, "Intensity(depth,21/51,60,modIntensity) Rate(rate,22/52,39,modRate)"},
        {Mod, 1, 1,
         "Intensity(mix,21/51,64,modIntensity) Depth(depth,22/52,88,modDepth) "
         "Rate(rate,23/55,60,modRate)"},
        {Mod, 1, 3,
         "Speed(rate,21/51,56,modRate) Width(depth,22/52,68,modDepth) "
         "Intensity(mix,23/55,80,modIntensity)"},
        {Dly, 0, 0,
         "Repeat(repeat,27/31,34,delayRepeat) Mix(mix,28/85,45,delayLevel) "
         "Time(time,26/30,52,delayTime)"},
        {Dly, 0, 1,
         "Repeat(repeat,27/31,56,delayRepeat) Mix(mix,28/85,43,delayLevel) "
         "Time(time,26/30,61,delayTime)"},
        {Dly, 0, 2,
         "Repeat(repeat,27/31,49,delayRepeat) Mix(mix,28/85,68,delayLevel) "
         "Time(time,26/30,48,delayTime)"},
        {Dly, 0, 3,
         "Repeat(repeat,27/31,50,delayRepeat) Mix(mix,28/85,45,delayLevel) "
         "Time(time,26/30,50,delayTime)"},
        {Dly, 1, 1,
         "Repeat(repeat,27/31,49,delayRepeat) Mix(mix,28/85,68,delayLevel) "
         "Time(time,26/30,48,delayTime)"},
        {Dly, 1, 2,
         "Repeat(repeat,27/31,49,delayRepeat) Mix(mix,28/85,68,delayLevel) "
         "Time(time,26/30,48,delayTime)"},
        {Rvb, 0, 0, "Decay(decay,31/86,64,reverbDecay) Mix(mix,33/87,60,reverbMix)"},
        {Rvb, 0, 1, "Decay(decay,31/86,70,reverbDecay) Mix(mix,33/87,65,reverbMix)"},
        {Rvb, 0, 2,
         "Decay(decay,31/86,81,reverbDecay) Damp(damp,32/34,45,reverbTone) "
         "Mix(mix,33/87,66,reverbMix)"},
        {Rvb, 0, 3, "Decay(decay,31/86,32,reverbDecay) Mix(mix,32/87,50,reverbMix)"},
        {Rvb, 0, 4, "Decay(decay,31/86,50,reverbDecay) Mix(mix,33/87,50,reverbMix)"},
        {Rvb, 1, 0,
         "Decay(decay,31/86,35,reverbDecay) Mix(mix,32/87,25,reverbMix) "
         "Tone(tone,33/34,45,reverbTone)"},
        {Rvb, 1, 1,
         "Decay(decay,31/86,70,reverbDecay) Mix(mix,32/87,45,reverbMix) "
         "Damp(damp,33/34,85,reverbTone)"},
        {Rvb, 1, 2, "Decay(decay,31/86,81,reverbDecay) Mix(mix,32/87,66,reverbMix)"},
    };
    for (const Row& r : rows) {
        const ProcessorList list = listFor(r.slot, r.version);
        // Checks the index before it is used. Without this a shortened list would be read past its
        // end.
        ASSERT_LT(size_t(r.index), list.size());
        SCOPED_TRACE(list[r.index]->name().toStdString());
        EXPECT_EQ(signature(*list[r.index]), r.signature);
    }
}

// The classes in both lists behave alike in both: same parameters, same position.
TEST(PlugAirCatalog, SharedModelsAreTheSameInBothGenerations) {
    // These positions fill the gaps of the previous test. For efx, version 1 has rows for 3, 4, 6,
    // 10 and 13, and the nine positions here complete the list of 14.
    struct Row {
        int slot;
        std::vector<int> positions;
    } rows[] = {{Efx, {0, 1, 2, 5, 7, 8, 9, 11, 12}}, {Mod, {2, 4, 5}}, {Dly, {0, 3}}, {Rvb, {3}}};
    for (const Row& r : rows) {
        const ProcessorList a = listFor(r.slot, 0), b = listFor(r.slot, 1);
        for (int i : r.positions) {
            // Applied to the object behind the pointer, typeid gives its actual class, so two
            // different classes with equal parameters would still fail.
            EXPECT_EQ(typeid(*a[i]), typeid(*b[i]));
            EXPECT_EQ(signature(*a[i]), signature(*b[i]));
        }
    }
}

TEST(PlugAirCatalog, SwitchParametersUseTheirFormatters) {
    // The formatters are compared by identity, because the signature text would look the same with
    // another one. The indexes follow the lists above: efx 0 is Touch Wah, 1 is Uni Vibe, and 6 in
    // version 1 is Katana with its Boost switch.
    const ProcessorList efx1 = PlugAirCatalog::efx(0), efx2 = PlugAirCatalog::efx(1);
    EXPECT_EQ(efx1[0]->parameters()[0]->formatter(), ValueFormatters::touchWahFormatter());
    EXPECT_EQ(efx1[1]->parameters()[2]->formatter(), ValueFormatters::vibeMode());
    EXPECT_EQ(efx2[6]->parameters()[0]->formatter(), ValueFormatters::boostMode());
    EXPECT_EQ(PlugAirCatalog::modulation(0)[4]->parameters()[2]->formatter(),
              ValueFormatters::vibeMode());
    // Time is parameter 2 in each delay although its byte, 26, comes first in the payload; list
    // order and byte order are independent.
    for (int version : {0, 1})
        for (const auto& d : PlugAirCatalog::delay(version))
            EXPECT_EQ(d->parameters()[2]->formatter(), ValueFormatters::tempo());
}

// Each preset builds its own instances: values edited in one list never show in another.
TEST(PlugAirCatalog, EveryCallBuildsFreshInstancesWithDefaults) {
    ProcessorList a = PlugAirCatalog::delay(0);
    // Sets Repeat of the first delay to 99. The list built afterwards must still show the default
    // 34, which it would not if the two lists shared an instance.
    a[0]->parameters()[0]->setValue(99);
    EXPECT_EQ(PlugAirCatalog::delay(0)[0]->parameters()[0]->value(), 34);
}

// A payload round trip through the generic writer and reader of one processor.
TEST(PlugAirCatalog, PayloadBytesOfAnEffect) {
    ProcessorList reverbs = PlugAirCatalog::reverb(1);
    // Starts with 40 zero bytes, the payload length the catalog's positions must fit, so a nonzero
    // byte afterwards was written by the processor.
    NuxData data(40, 0);
    // Writes the effect number 1 to byte 30 and, because the second argument is true, 127 to byte
    // 29. The defaults 70, 45 and 85 for Decay, Mix and Damp then go to bytes 31, 32 and 33.
    reverbs[1]->getNuxPayload(data, true);  // HallReverbv2
    EXPECT_EQ(data[30], 1);
    EXPECT_EQ(data[29], 127);
    EXPECT_EQ(data[31], 70);
    EXPECT_EQ(data[32], 45);
    EXPECT_EQ(data[33], 85);

    // A first-generation hall reads its mix from byte 33 and leaves 32 alone.
    ProcessorList first = PlugAirCatalog::reverb(0);
    // Reads the bytes written by the other generation. Decay is at 31 in both and gives 70, but
    // byte 33 held Damp there and is Mix here, so Mix becomes 85 and not 45. Payloads therefore
    // cannot be passed between generations unchanged.
    first[1]->setupFromNuxPayload(data);
    EXPECT_EQ(first[1]->parameters()[0]->value(), 70);
    EXPECT_EQ(first[1]->parameters()[1]->value(), 85);

    // The cabinet level is in decibels: 0 dB is byte 50, -6 dB byte 0.
    ProcessorList cabs = PlugAirCatalog::cabinets();
    NuxData cabData(40, 0);
    // Position 5 goes to byte 17 as the effect number, and the level at its default goes to byte
    // 18.
    cabs[5]->getNuxPayload(cabData, true);
    EXPECT_EQ(cabData[17], 5);
    EXPECT_EQ(cabData[18], 50);
    cabData[18] = 0;
    cabs[5]->setupFromNuxPayload(cabData);
    EXPECT_DOUBLE_EQ(cabs[5]->parameters()[0]->value(), -6.0);
}

namespace {

// Prepares the two things a cabinet's display name depends on: the provider of the current product
// id and freshly loaded preferences. Both are shared by the whole process, so TearDown puts the
// provider back and resets the preferences again.
class PlugAirCabinetNames : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever model a device control left current, these cases start on the Plug/Air.
        _previous = plug_air::CabinetMP2::currentProductIdProvider();
        plug_air::CabinetMP2::setCurrentProductIdProvider(
            [] { return QStringLiteral("mighty_plug_air"); });
        SharedPrefs::resetForTests();
        // Loading is not finished when instance() returns, so the test waits for it. If it does
        // not finish, the fatal assertion in SetUp keeps the test body from running, while
        // TearDown still runs.
        ASSERT_TRUE(spinUntil([] { return SharedPrefs::instance().isLoaded(); }));
    }
    void TearDown() override {
        // Without this the lambda set by the fixture, or by the test itself, would go on deciding
        // cabinet names in later tests of the same process.
        plug_air::CabinetMP2::setCurrentProductIdProvider(_previous);
        SharedPrefs::resetForTests();
    }
    plug_air::CabinetMP2::ProductIdProvider _previous;

    // Members are constructed before SetUp and destroyed after TearDown, so both resets of the
    // preferences happen while the directory and the fake still exist.
    TempDataDir dir;
    FakeKeepAwake keepAwake;
};

}  // namespace

TEST_F(PlugAirCabinetNames, UserNamesComeFromThePreferencesOfTheCurrentModel) {
    // Built before any user name is stored. The later checks on this same list show that name()
    // looks the name up at each call and does not keep a copy from construction.
    ProcessorList cabs = PlugAirCatalog::cabinets();
    // The cast is needed for modelName(), which this test reads from the cabinet class; the
    // assertion stops the test before a null pointer is used.
    auto* jz = dynamic_cast<plug_air::CabinetMP2*>(cabs[5].get());
    ASSERT_NE(jz, nullptr);
    EXPECT_EQ(jz->name(), "JZ120");

    // Entries are keyed by product id and list position together. Position 7 is stored only for
    // the other product, so it must not show while the current product is the Plug/Air.
    SharedPrefs::instance().setCustomCabinetName("mighty_plug_air", 5, "My Jazz");
    SharedPrefs::instance().setCustomCabinetName("mighty_plug_air", 6, "Other");
    SharedPrefs::instance().setCustomCabinetName("mighty_plug_pro", 7, "Pro name");
    // Shown at once, in every preset's instance; the model name stays readable.
    EXPECT_EQ(jz->name(), "My Jazz");
    EXPECT_EQ(jz->modelName(), "JZ120");
    EXPECT_EQ(PlugAirCatalog::cabinets()[5]->name(), "My Jazz");
    EXPECT_EQ(cabs[4]->name(), "GB412") << "no entry for this position";
    EXPECT_EQ(cabs[7]->name(), "V412") << "another model's names are not ours";

    // The lookup follows the model the device control holds, not the preset's own.
    plug_air::CabinetMP2::setCurrentProductIdProvider(
        [] { return QStringLiteral("mighty_plug_pro"); });
    EXPECT_EQ(cabs[5]->name(), "JZ120");
    EXPECT_EQ(cabs[7]->name(), "Pro name");
}
