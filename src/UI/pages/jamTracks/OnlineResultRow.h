#pragma once

#include "UI/pages/jamTracks/JamListRow.h"

class QStackedWidget;
class QToolButton;
class ProgressSpinner;

// One result of an online search: a list row with the title over the artist (the title
// is what the user looks for), led by a play button that previews the result. Reports
// taps and long presses; the screen decides.
class OnlineResultRow : public JamListRow {
    Q_OBJECT
public:
    OnlineResultRow(const QString& artist, const QString& title, QWidget* parent = nullptr);

    // previewed: the play button shows pause. loading: a spinner stands in for it.
    void setPreviewState(bool previewed, bool loading);

    QToolButton* playButton() const { return _play; }
    bool isPreviewed() const { return _previewed; }

Q_SIGNALS:
    void playPressed();

private:
    QStackedWidget* _lead;
    QToolButton* _play;
    ProgressSpinner* _spinner;
    bool _previewed = false;
};
