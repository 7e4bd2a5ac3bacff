#pragma once

#include <QList>
#include <functional>

#include "UI/widgets/common/WindowPage.h"
#include "audio/online_sources/OnlineTrack.h"

class QAbstractButton;

// The backing-track web sites, one row each; a row opens the search of its site, and a
// choice made there closes this page too, handing the same tracks back.
class OnlineSourceSearch : public WindowPage {
    Q_OBJECT
public:
    using Chosen = std::function<void(const OnlineTracks& tracks)>;

    explicit OnlineSourceSearch(QWidget* parent = nullptr);

    // Opens the page over the whole window of context; onChosen runs when it closes with
    // a choice.
    static OnlineSourceSearch* open(QWidget* context, Chosen onChosen);

    // The rows, in order: the guitar backing-track site, then the second site.
    QList<QAbstractButton*> rows() const { return _rows; }
    // What a tap on row i does.
    void openSource(int index);

Q_SIGNALS:
    void tracksChosen(const OnlineTracks& tracks);

private:
    QList<QAbstractButton*> _rows;
};
