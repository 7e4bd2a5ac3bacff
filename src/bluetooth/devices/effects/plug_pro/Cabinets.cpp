/*
 * Gives each of the 34 cabinet classes its display name by passing it to CabinetPro. No
 * constructor body adds a parameter, so whatever controls a cabinet has come from its base class.
 * Three constructors also pass true and a label, and their nuxIndex values of 1, 25 and 32 spread
 * those labels through the list.
 */
#include "bluetooth/devices/effects/plug_pro/Cabinets.h"

namespace plug_pro {

JZ120Pro::JZ120Pro() : CabinetPro("JZ120", true, "Electric IR") {}

DR112Pro::DR112Pro() : CabinetPro("DR112") {}

TR212Pro::TR212Pro() : CabinetPro("TR212") {}

HIWIRE412::HIWIRE412() : CabinetPro("HIWIRE412") {}

CALI112::CALI112() : CabinetPro("CALI 112") {}

A112::A112() : CabinetPro("A112") {}

GB412Pro::GB412Pro() : CabinetPro("GB412") {}

M1960AX::M1960AX() : CabinetPro("M1960AX") {}

M1960AV::M1960AV() : CabinetPro("M1960AV") {}

M1960TV::M1960TV() : CabinetPro("M1960TV") {}

SLO412::SLO412() : CabinetPro("SLO412") {}

FIREMAN412::FIREMAN412() : CabinetPro("FIREMAN 412") {}

RECT412::RECT412() : CabinetPro("RECT 412") {}

DIE412::DIE412() : CabinetPro("DIE412") {}

MATCH212::MATCH212() : CabinetPro("MATCH212") {}

UBER412::UBER412() : CabinetPro("UBER412") {}

BS410::BS410() : CabinetPro("BS410") {}

A212Pro::A212Pro() : CabinetPro("A212") {}

M1960AHW::M1960AHW() : CabinetPro("M1960AHW") {}

M1936::M1936() : CabinetPro("M1936") {}

BUDDA112::BUDDA112() : CabinetPro("BUDDA112") {}

Z212::Z212() : CabinetPro("Z212") {}

SUPERVERB410::SUPERVERB410() : CabinetPro("SUPERVERB410") {}

VIBROKING310::VIBROKING310() : CabinetPro("VIBROKING310") {}

// The "Bass IR" label sits on number 25, seven places before the next labelled cabinet at 32. A
// cabinet inserted ahead of this one would land under the "Electric IR" label.
AGLDB810::AGLDB810() : CabinetPro("AGL_DB810", true, "Bass IR") {}

AMPSV212::AMPSV212() : CabinetPro("AMP_SV212") {}

AMPSV410::AMPSV410() : CabinetPro("AMP_SV410") {}

AMPSV810::AMPSV810() : CabinetPro("AMP_SV810") {}

BASSGUY410::BASSGUY410() : CabinetPro("BASSGUY410") {}

EDEN410::EDEN410() : CabinetPro("EDEN410") {}

MKB410::MKB410() : CabinetPro("MKB410") {}

GHBIRDPro::GHBIRDPro() : CabinetPro("G-HBIRD", true, "Acoustic IR") {}

GJ15Pro::GJ15Pro() : CabinetPro("G-J15") {}

MD45Pro::MD45Pro() : CabinetPro("M-D45") {}

}  // namespace plug_pro
