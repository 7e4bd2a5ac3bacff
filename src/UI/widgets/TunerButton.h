#pragma once

#include <QToolButton>
#include <functional>

// The app bar's button that opens the tuner page of the current model. It is offered
// while the current model has a tuner that can be used now.
//
// The tuner page belongs to the tuner's own screens, which install their opener here;
// until then the button only prints that the page is missing.
class TunerButton : public QToolButton {
    Q_OBJECT
public:
    explicit TunerButton(QWidget* parent = nullptr);

    using Opener = std::function<void(QWidget* context)>;
    static void setOpener(Opener open);

    // Whether the current model offers the tuner now.
    static bool tunerOffered();
    // Opens the tuner page over the window of context.
    static void openTuner(QWidget* context);
};
