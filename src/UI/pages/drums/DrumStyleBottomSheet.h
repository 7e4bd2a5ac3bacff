#pragma once

#include <QWidget>
#include <functional>

#include "bluetooth/devices/DrumStyles.h"

class ScrollPicker;

// "Select Style": one wheel of styles, or a wheel of categories beside a wheel of all
// styles. A flat wheel applies every style that passes its middle; the categorised
// wheels apply a style when the style wheel comes to rest.
class DrumStyleBottomSheet : public QWidget {
    Q_OBJECT
public:
    DrumStyleBottomSheet(const DrumStyles& styles, int selectedStyle,
                         std::function<void(int)> onChanged, QWidget* parent = nullptr);

    int selectedStyle() const { return _selectedStyle; }
    int selectedCategory() const { return _selectedCategory; }
    ScrollPicker* categoryWheel() const { return _categoryWheel; }
    ScrollPicker* styleWheel() const { return _styleWheel; }

private:
    int categoryOf(int style) const;
    int firstStyleOf(int category) const;
    void rebuild();

    DrumStyles _styles;
    std::function<void(int)> _onChanged;
    QStringList _names;
    int _selectedStyle;
    // The style the current movement of the flat wheel applied last; -1 when none.
    int _appliedInMove = -1;
    int _selectedCategory = 0;
    ScrollPicker* _categoryWheel = nullptr;
    ScrollPicker* _styleWheel = nullptr;
};
