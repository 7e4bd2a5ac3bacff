/*
 * Keeps the summary and body of each notification in order of arrival, so that tests can read them
 * back; the destructor leaves no notifier installed.
 */
#pragma once

#include <QString>
#include <vector>

#include "platform/DesktopNotifier.h"

// Records every desktop notification; installed for its lifetime.
class FakeNotifier final : public DesktopNotifier {
public:
    struct Sent {
        QString summary;
        QString body;
    };
    FakeNotifier() { DesktopNotifier::setInstance(this); }
    ~FakeNotifier() override { DesktopNotifier::setInstance(nullptr); }
    void notify(const QString& summary, const QString& body) override {
        sent.push_back({summary, body});
    }
    std::vector<Sent> sent;
};
