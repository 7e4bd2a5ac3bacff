#pragma once

#include <vector>

#include "platform/KeepAwake.h"

// Records every switch of the keep-awake state; installed for its lifetime.
class FakeKeepAwake final : public KeepAwake {
public:
    FakeKeepAwake() { KeepAwake::setInstance(this); }
    ~FakeKeepAwake() override { KeepAwake::setInstance(nullptr); }
    void setEnabled(bool on) override {
        _on = on;
        calls.push_back(on);
    }
    bool isEnabled() const override { return _on; }
    QString refusal() const override { return _on ? _refusal : QString(); }
    // What the platform answers the next (and every later) request with; empty: agreed.
    void refuse(const QString& why) {
        _refusal = why;
        notifyRefusalChanged();
    }

    std::vector<bool> calls;

private:
    bool _on = false;
    QString _refusal;
};
