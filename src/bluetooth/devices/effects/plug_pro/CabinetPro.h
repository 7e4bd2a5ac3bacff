#pragma once

#include "bluetooth/devices/effects/Cabinet.h"
#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// The cabinet slot (identifier 9): every cabinet, factory or user, has the same three
// parameters. The display name is the cabinet's own field; the user's custom cabinet
// names in the preferences do not apply to this family.
class CabinetPro : public PlugProSlot<Cabinet, 9, ControllerHandleId::cabOff> {
public:
    explicit CabinetPro(QString cabName, bool isSeparator = false, QString category = QString());

    QString cabName() const { return name(); }
    void setCabName(const QString& cabName) { setName(cabName); }
};

// A slot for an impulse response the user loaded into the amplifier. Its name is "..."
// until the amplifier reports the loaded response's name.
class UserCab : public CabinetPro {
public:
    // nuxIndex 35 to 54; the first of the twenty opens the "User IRs" group.
    UserCab(int nuxIndex, bool isSeparator = false, QString category = QString());
    int nuxIndex() const override { return _nuxIndex; }
    bool setReportedName(const QString& name) override {
        setCabName(name);
        return true;
    }

    // Number of user cabinet slots, and the nuxIndex of the first one.
    static constexpr int count = 20;
    static constexpr int firstNuxIndex = 35;

private:
    int _nuxIndex;
};

}  // namespace plug_pro
