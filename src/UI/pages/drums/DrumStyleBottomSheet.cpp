/*
 * Lets the user choose a drum style on one or two wheels and reports the number through a
 * callback. The wheels' signals update _selectedStyle and _selectedCategory, and rebuild() moves
 * the wheels to match them. With categories, each wheel drags the other along: a category selects
 * its first style, a style selects the category it lies in.
 */
#include "UI/pages/drums/DrumStyleBottomSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "UI/widgets/common/ScrollPicker.h"

DrumStyleBottomSheet::DrumStyleBottomSheet(const DrumStyles& styles, int selectedStyle,
                                           std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent),
      _styles(styles),
      _onChanged(std::move(onChanged)),
      _selectedStyle(selectedStyle) {
    setObjectName(QStringLiteral("DrumStyleBottomSheet"));
    setFixedHeight(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Select Style"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(40);
    QFont f = title->font();
    f.setPixelSize(20);
    title->setFont(f);
    column->addWidget(title);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    auto* wheels = new QHBoxLayout();
    column->addLayout(wheels, 1);
    if (_styles.isCategorised()) {
        QStringList categories;
        for (const auto& [name, list] : _styles.categories) {
            categories << name;
            // All styles go into one list in category order, so the style wheel's index can serve
            // as the style number.
            for (const auto& style : list) _names << style.first;
        }
        // A style found in no category gives -1, which becomes the first category.
        _selectedCategory = std::max(0, categoryOf(_selectedStyle));
        _categoryWheel = new ScrollPicker(this);
        _categoryWheel->setItems(categories);
        // The position is set before the signals are connected. The handlers call rebuild(), which
        // uses _styleWheel, and that does not exist yet at this point.
        _categoryWheel->setSelectedIndex(_selectedCategory);
        wheels->addWidget(_categoryWheel, 1);
        connect(_categoryWheel, &ScrollPicker::changed, this, [this](int index) {
            _selectedCategory = index;
            _selectedStyle = firstStyleOf(index);
            rebuild();
        });
        connect(_categoryWheel, &ScrollPicker::changedFinal, this, [this](int index, bool user) {
            _selectedCategory = index;
            // Without this test, a category wheel that came to rest after following the style
            // wheel would throw the chosen style back to the first of its category.
            if (user) {
                _selectedStyle = firstStyleOf(index);
                rebuild();
            }
        });
    } else {
        _names = _styles.names;
    }
    _styleWheel = new ScrollPicker(this);
    _styleWheel->setItems(_names);
    // Also set before connecting, so opening the sheet applies no style.
    _styleWheel->setSelectedIndex(_selectedStyle);
    wheels->addWidget(_styleWheel, 1);

    if (_styles.isCategorised()) {
        connect(_styleWheel, &ScrollPicker::changed, this, [this](int index) {
            _selectedStyle = index;
            _selectedCategory = std::max(0, categoryOf(index));
            rebuild();
        });
        connect(_styleWheel, &ScrollPicker::changedFinal, this, [this](int index, bool user) {
            _selectedStyle = index;
            if (user) {
                _selectedCategory = std::max(0, categoryOf(index));
                rebuild();
            }
            // Called whatever the user flag says, and after the wheels have been brought in line.
            if (_onChanged) _onChanged(index);
        });
    } else {
        // Each style the wheel passes is applied as it comes; the one it stops on is
        // applied once, not again at rest (that sent its tempo pair twice).
        connect(_styleWheel, &ScrollPicker::changed, this, [this](int index) {
            _selectedStyle = index;
            _appliedInMove = index;
            if (_onChanged) _onChanged(index);
            rebuild();
        });
        connect(_styleWheel, &ScrollPicker::changedFinal, this, [this](int index, bool) {
            _selectedStyle = index;
            // If the wheel passes 3 and 4 and stops on 5, each was applied by the handler above
            // and 5 is remembered, so nothing is sent here. A stop on a style that was not
            // announced before is applied now. The reset to -1 keeps this movement from silencing
            // a later one.
            const bool applied = _appliedInMove == index;
            _appliedInMove = -1;
            if (!applied && _onChanged) _onChanged(index);
        });
    }
}

// Style numbers run on through the categories, so a style's place in the list of all
// styles is its number.
int DrumStyleBottomSheet::categoryOf(int style) const {
    // With categories of 5, 4 and 6 styles, style 7 is not in 0 to 4; first moves to 5, and 7 lies
    // in 5 to 8, so the result is 1. Numbers below 0 or from 15 up give -1.
    int first = 0;
    for (size_t c = 0; c < _styles.categories.size(); ++c) {
        const int n = int(_styles.categories[c].second.size());
        if (style >= first && style < first + n) return int(c);
        first += n;
    }
    return -1;
}

int DrumStyleBottomSheet::firstStyleOf(int category) const {
    // Adds up the sizes of the categories before this one: with 5, 4 and 6 styles, category 2
    // starts at 9. A category past the end gives the total count, which is no style's number.
    int first = 0;
    for (int c = 0; c < category && c < int(_styles.categories.size()); ++c)
        first += int(_styles.categories[size_t(c)].second.size());
    return first;
}

void DrumStyleBottomSheet::rebuild() {
    // A flat list of styles has no category wheel.
    if (_categoryWheel) _categoryWheel->setSelectedIndex(_selectedCategory);
    _styleWheel->setSelectedIndex(_selectedStyle);
}
