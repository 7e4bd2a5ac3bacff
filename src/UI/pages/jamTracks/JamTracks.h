#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "UI/pages/jamTracks/SetlistPage.h"
#include "UI/widgets/common/NestedWillPopScope.h"

class JamtracksView;
class PageNavigator;
class QStackedWidget;
class QTabBar;
class Setlists;
class TracksPage;

// The Jam Tracks tab: its own navigator, whose first page holds the "Setlists" and
// "Tracks" pages under a tab bar and whose pushed page shows one setlist, with the
// setlist player over its bottom while a track is in play. It lives as long as the main
// screen, so its open pages and inner tab survive a visit to another tab. Its back
// handling (collapse the full player, then close the setlist page) runs before the main
// screen's.
class JamTracks : public QWidget {
    Q_OBJECT
public:
    static constexpr int setlistsTab = 0;
    static constexpr int tracksTab = 1;

    explicit JamTracks(QWidget* parent = nullptr);
    ~JamTracks() override;

    // The tab's navigator, through which its pages open their pages and dialogs; nullptr
    // while no tab exists.
    static PageNavigator* jamtracksNavigator();

    // Opens the route on the tab's navigator: "/setlist" shows the arguments' setlist.
    // Any other name opens nothing and gives nullptr ("/" is the navigator's first page).
    QWidget* pushNamed(const QString& route, const SetlistArguments& arguments = {});
    // What the two inner pages ask for.
    void showSetlist(const SetlistPtr& setlist);
    void showAllTracks();

    // The back action: true when the tab handled it.
    void onWillPop(NestedWillPopScope::Answer answer);

    // ---- for tests and the screens around it
    JamtracksView* view() const { return _view; }
    PageNavigator* navigator() const { return _navigator; }
    QTabBar* tabBar() const { return _tabBar; }
    QStackedWidget* pages() const { return _pages; }
    Setlists* setlists() const { return _setlists; }
    TracksPage* tracksPage() const { return _tracks; }
    // Whether this platform asks before the media library may be read (desktops do not).
    static bool mediaLibraryNeedsPermission() { return false; }

private:
    void onPlayerStateChange();
    void rebuild();
    QWidget* buildTabPage();

    PageNavigator* _navigator = nullptr;
    JamtracksView* _view = nullptr;
    QTabBar* _tabBar = nullptr;
    QStackedWidget* _pages = nullptr;
    Setlists* _setlists = nullptr;
    TracksPage* _tracks = nullptr;
};
