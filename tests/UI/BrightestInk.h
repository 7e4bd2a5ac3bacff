#pragma once

#include <QImage>
#include <QWidget>
#include <algorithm>

// The lightest grey level a widget draws, without its background, onto black: a greyed
// control draws nothing lighter than the theme's grey, a live one its white.
inline int brightestInk(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    return brightest;
}
