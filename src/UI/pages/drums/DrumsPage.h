#pragma once

#include <QWidget>

class DrumEditor;

// The third tab of the main screen: the drum editor, scrolled when the window is too
// small for it.
class DrumsPage : public QWidget {
    Q_OBJECT
public:
    explicit DrumsPage(QWidget* parent = nullptr);
    DrumEditor* editor() const { return _editor; }

private:
    DrumEditor* _editor;
};
