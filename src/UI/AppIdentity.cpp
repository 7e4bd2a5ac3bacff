#include "UI/AppIdentity.h"

#include <QGuiApplication>

#ifndef TONEWELL_APP_ID
#error "TONEWELL_APP_ID must be the program's desktop id"
#endif

QString AppIdentity::appId() {
    return QStringLiteral(TONEWELL_APP_ID);
}

QIcon AppIdentity::icon() {
    return QIcon(QStringLiteral(":/tonewell/app/" TONEWELL_APP_ID ".svg"));
}

void AppIdentity::apply() {
    QGuiApplication::setDesktopFileName(appId());
    QGuiApplication::setWindowIcon(icon());
}
