#pragma once

#include <QList>
#include <QWidget>

struct RouteModel;

class ModeControl;
class QLabel;
class QVBoxLayout;
class ThickSlider;

// The frame of a device settings page: a scrolling column with the page's rows.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(const QString& title, QWidget* parent = nullptr);
    // Shows what the model's record holds. Also run at every change of the device
    // control: the amplifier's own values replace the shown ones when it comes back.
    virtual void refresh() {}

protected:
    QVBoxLayout* column() const { return _column; }
    QWidget* content() const { return _content; }
    QLabel* addHeading(const QString& text, int pixelSize = 20);
    // A ThickSlider in the style of the settings pages: 0..100, blue, thinned by three,
    // taking vertical drags.
    ThickSlider* addLevelSlider(const QString& label);
    // The route choice of the USB pages: one button per route, its code as the value.
    ModeControl* makeRouteControl(const QList<RouteModel>& routes);
    // The page shown on a model without the record the page edits.
    void showUnavailable(const QString& text);

private:
    QWidget* _content;
    QVBoxLayout* _column;
};
