/*
 * Declares one class per cabinet, pairing a constructor defined in the source file with a fixed
 * number returned by nuxIndex. The classes add no data of their own, so two cabinets differ only
 * in what their constructors pass to CabinetPro and in this number. The numbers run from 1 to 34
 * without a gap or a repeat, and they have to stay unique for a number to lead back to one
 * cabinet.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"

namespace plug_pro {

// The factory cabinets in list order; nuxIndex is the list position plus 1.

class JZ120Pro : public CabinetPro {
public:
    JZ120Pro();
    // The number is a constant of the class, not state of the object, so it can be asked for
    // through a CabinetPro pointer and never changes after construction. Counting starts at 1
    // here, so list position 0 gives 1.
    int nuxIndex() const override { return 1; }
};

class DR112Pro : public CabinetPro {
public:
    DR112Pro();
    int nuxIndex() const override { return 2; }
};

class TR212Pro : public CabinetPro {
public:
    TR212Pro();
    int nuxIndex() const override { return 3; }
};

class HIWIRE412 : public CabinetPro {
public:
    HIWIRE412();
    int nuxIndex() const override { return 4; }
};

class CALI112 : public CabinetPro {
public:
    CALI112();
    int nuxIndex() const override { return 5; }
};

class A112 : public CabinetPro {
public:
    A112();
    int nuxIndex() const override { return 6; }
};

class GB412Pro : public CabinetPro {
public:
    GB412Pro();
    int nuxIndex() const override { return 7; }
};

class M1960AX : public CabinetPro {
public:
    M1960AX();
    int nuxIndex() const override { return 8; }
};

class M1960AV : public CabinetPro {
public:
    M1960AV();
    int nuxIndex() const override { return 9; }
};

class M1960TV : public CabinetPro {
public:
    M1960TV();
    int nuxIndex() const override { return 10; }
};

class SLO412 : public CabinetPro {
public:
    SLO412();
    int nuxIndex() const override { return 11; }
};

class FIREMAN412 : public CabinetPro {
public:
    FIREMAN412();
    int nuxIndex() const override { return 12; }
};

class RECT412 : public CabinetPro {
public:
    RECT412();
    int nuxIndex() const override { return 13; }
};

class DIE412 : public CabinetPro {
public:
    DIE412();
    int nuxIndex() const override { return 14; }
};

class MATCH212 : public CabinetPro {
public:
    MATCH212();
    int nuxIndex() const override { return 15; }
};

class UBER412 : public CabinetPro {
public:
    UBER412();
    int nuxIndex() const override { return 16; }
};

class BS410 : public CabinetPro {
public:
    BS410();
    int nuxIndex() const override { return 17; }
};

class A212Pro : public CabinetPro {
public:
    A212Pro();
    int nuxIndex() const override { return 18; }
};

class M1960AHW : public CabinetPro {
public:
    M1960AHW();
    // Similar names do not imply neighbouring numbers: the other M1960 cabinets are 8, 9 and 10,
    // while this one is 19.
    int nuxIndex() const override { return 19; }
};

class M1936 : public CabinetPro {
public:
    M1936();
    int nuxIndex() const override { return 20; }
};

class BUDDA112 : public CabinetPro {
public:
    BUDDA112();
    int nuxIndex() const override { return 21; }
};

class Z212 : public CabinetPro {
public:
    Z212();
    int nuxIndex() const override { return 22; }
};

class SUPERVERB410 : public CabinetPro {
public:
    SUPERVERB410();
    int nuxIndex() const override { return 23; }
};

class VIBROKING310 : public CabinetPro {
public:
    VIBROKING310();
    int nuxIndex() const override { return 24; }
};

class AGLDB810 : public CabinetPro {
public:
    AGLDB810();
    // List position 24 gives 25. This class also carries the "Bass IR" label in its constructor,
    // so its place in the list and that label belong together.
    int nuxIndex() const override { return 25; }
};

class AMPSV212 : public CabinetPro {
public:
    AMPSV212();
    int nuxIndex() const override { return 26; }
};

class AMPSV410 : public CabinetPro {
public:
    AMPSV410();
    int nuxIndex() const override { return 27; }
};

class AMPSV810 : public CabinetPro {
public:
    AMPSV810();
    int nuxIndex() const override { return 28; }
};

class BASSGUY410 : public CabinetPro {
public:
    BASSGUY410();
    int nuxIndex() const override { return 29; }
};

class EDEN410 : public CabinetPro {
public:
    EDEN410();
    int nuxIndex() const override { return 30; }
};

class MKB410 : public CabinetPro {
public:
    MKB410();
    int nuxIndex() const override { return 31; }
};

class GHBIRDPro : public CabinetPro {
public:
    GHBIRDPro();
    // List position 31 gives 32, the place where the "Acoustic IR" label passed by the constructor
    // begins.
    int nuxIndex() const override { return 32; }
};

class GJ15Pro : public CabinetPro {
public:
    GJ15Pro();
    int nuxIndex() const override { return 33; }
};

class MD45Pro : public CabinetPro {
public:
    MD45Pro();
    // This is the highest number in use, so a cabinet appended to the list would take 35 and leave
    // the existing numbers alone.
    int nuxIndex() const override { return 34; }
};

}  // namespace plug_pro
