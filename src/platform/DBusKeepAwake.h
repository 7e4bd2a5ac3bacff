#pragma once

#include <QDBusConnection>
#include <QObject>
#include <optional>

#include "platform/KeepAwake.h"

// Keeps the screen awake through the desktop's org.freedesktop.ScreenSaver service
// (Inhibit / UnInhibit). Without a session bus, or without the service, it does
// nothing beyond remembering the wanted state.
class DBusKeepAwake final : public QObject, public KeepAwake {
    Q_OBJECT
public:
    explicit DBusKeepAwake(const QDBusConnection& bus, QObject* parent = nullptr);

    void setEnabled(bool on) override;
    bool isEnabled() const override { return _wanted; }
    QString refusal() const override { return _wanted ? _refusal : QString(); }
    // True while the service holds our inhibition.
    bool isInhibiting() const { return _cookie.has_value(); }

private:
    void apply();
    void setRefusal(const QString& why);

    QDBusConnection _bus;
    bool _wanted = false;
    bool _pending = false;
    std::optional<uint> _cookie;
    QString _refusal;
};
