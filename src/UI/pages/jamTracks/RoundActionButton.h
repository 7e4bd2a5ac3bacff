#pragma once

#include "UI/widgets/common/CircularButton.h"

// The floating round button of the jam-track pages: a white Material glyph of size 28
// on blue, kept a margin away from the bottom right corner of its parent.
class RoundActionButton : public CircularButton {
    Q_OBJECT
public:
    static constexpr int diameter = 56;
    static constexpr int margin = 20;

    RoundActionButton(char32_t glyph, const QString& name, QWidget* parent);
    void setGlyph(char32_t glyph, const QString& name);
    char32_t glyph() const { return _glyph; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    char32_t _glyph = 0;
};
