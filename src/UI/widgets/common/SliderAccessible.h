#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

// A thick slider announced as one slider: its label and value text, not its inner texts.
// Slider needs label(), valueText() and isSliderEnabled().
template <typename Slider>
class SliderAccessible : public QAccessibleWidget {
public:
    explicit SliderAccessible(Slider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider), _slider(slider) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return _slider->label();
        if (t == QAccessible::Value) return _slider->valueText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = !_slider->isSliderEnabled();
        return s;
    }

    // Installs, once per slider class, the factory that gives className's widgets this
    // interface.
    static void installFor(const char* className) {
        static const char* name = className;
        static const bool installed = [] {
            QAccessible::installFactory([](const QString& cls, QObject* object) {
                if (cls == QLatin1String(name) && object && object->isWidgetType())
                    return static_cast<QAccessibleInterface*>(
                        new SliderAccessible(static_cast<Slider*>(object)));
                return static_cast<QAccessibleInterface*>(nullptr);
            });
            return true;
        }();
        (void)installed;
    }

private:
    Slider* _slider;
};
