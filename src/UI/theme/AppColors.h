#pragma once

#include <QColor>

// The colours of the one dark theme. Screens take their colours from here so that
// the whole program keeps the same few shades.
namespace AppColors {
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor black{0x00, 0x00, 0x00};
inline const QColor blue{0x21, 0x96, 0xF3};       // primary
inline const QColor lightBlue{0x64, 0xB5, 0xF6};  // hint: confirm buttons, radio marks
inline const QColor red{0xF4, 0x43, 0x36};        // errors, destructive confirmations
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor grey{0x9E, 0x9E, 0x9E};     // unselected navigation items, dividers
inline const QColor grey300{0xE0, 0xE0, 0xE0};  // text buttons
inline const QColor grey600{0x75, 0x75, 0x75};  // field underline, toggle text
inline const QColor grey700{0x61, 0x61, 0x61};  // disabled, surface, popup menus
inline const QColor grey800{0x42, 0x42, 0x42};  // bars, dialogs, the drawer
inline const QColor grey850{0x30, 0x30, 0x30};  // lists and cards on the page
inline const QColor grey900{0x21, 0x21, 0x21};  // page background

inline const QColor pageBackground = grey900;
inline const QColor primary = grey800;  // bars and the drawer's expand button
inline const QColor hint = lightBlue;
inline const QColor disabled = grey700;
inline const QColor dialogBackground = grey800;
inline const QColor popupMenuBackground = grey700;
inline const QColor bottomBarBackground = grey800;
inline const QColor bottomBarSelected = white;
inline const QColor bottomBarUnselected = grey;
}  // namespace AppColors
