#pragma once

#include <QObject>

#include "bluetooth/devices/features/LooperData.h"

// The looper data stream of a model with a looper. Each event carries the model's own
// looper record, not a copy.
class LooperDataStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void looperData(LooperData* data);
};
