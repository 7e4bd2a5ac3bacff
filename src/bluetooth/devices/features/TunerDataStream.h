#pragma once

#include <QObject>

#include "bluetooth/devices/features/TunerData.h"

// The tuner data stream of a model with a tuner. Each event carries the model's own
// tuner record, not a copy, so a listener also sees later changes made in place.
class TunerDataStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void tunerData(TunerData* data);
};
