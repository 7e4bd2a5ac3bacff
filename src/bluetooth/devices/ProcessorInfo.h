#pragma once

#include <QColor>
#include <QString>

#include "bluetooth/devices/NuxFXID.h"

// The constant descriptor of one effect slot kind of an amplifier model.
struct ProcessorInfo {
    QString shortName;  // "AMP", "Gate": effect chain buttons
    QString longName;   // "Amplifier", "Noise Gate"
    QString keyName;    // the slot's key in a preset map, "amp"
    NuxFXID nuxFXID;
    QColor color;
    // The slot icon: a glyph of the icon font (iconCodePoint), or, when that is 0, a
    // standard icon named by standardIcon ("waves", "blur_linear", "blur_on").
    char32_t iconCodePoint = 0;
    QString standardIcon;
};
