/*
 * Supplies shared styles; the header font starts from the application's font as it is at each
 * call.
 */
#include "UI/theme/AppThemeConfig.h"

#include <QGuiApplication>

#include "UI/theme/AppColors.h"

QColor AppThemeConfig::contextMenuIconColor() {
    return AppColors::white;
}

AppThemeConfig::TextStyle AppThemeConfig::listTileHeaderStyle() {
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return {font, AppColors::lightBlue};
}
