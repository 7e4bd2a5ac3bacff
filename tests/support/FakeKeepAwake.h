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

    std::vector<bool> calls;

private:
    bool _on = false;
};
