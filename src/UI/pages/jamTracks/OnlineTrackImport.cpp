/*
 * Brings tracks chosen in an online search into the track library. A bubble closes the menu and
 * runs one of the two open functions, which stop the setlist player and give the search a callback
 * made by appender. That callback sends the choice to appendTracks, then shows the refusal or runs
 * added. The page is held weakly along the way, as it may be gone when the search answers.
 */
#include "UI/pages/jamTracks/OnlineTrackImport.h"

#include <QPointer>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/pages/jamTracks/OnlineSearchScreen.h"
#include "UI/pages/jamTracks/OnlineSourceSearch.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/models/JamTrack.h"
#include "audio/online_sources/YoutubeSource.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"

namespace online_track_import {

namespace {

// A glyph of the icon font that the shared list does not name.
constexpr char32_t kOndemandVideo = 0xE63A;

// The tracks are appended even if the page has been destroyed meanwhile; only the error bar and
// added need it alive.
std::function<void(const OnlineTracks&)> appender(QWidget* page, Added added) {
    QPointer<QWidget> alive(page);
    return [alive, added = std::move(added)](const OnlineTracks& tracks) {
        const QString refused = appendTracks(tracks);
        if (!refused.isEmpty()) {
            if (alive) SnackBar::show(alive, refused, SnackBar::Kind::Error);
            return;
        }
        if (alive && added) added();
    };
}

}  // namespace

// An empty string means success, which is what appender tests for.
QString appendTracks(const OnlineTracks& tracks) {
    TrackData& data = TrackData::instance();
    std::vector<JamTrackPtr> added;
    for (const OnlineTrack& t : tracks)
        added.push_back(std::make_shared<JamTrack>(t.artist + QStringLiteral(" - ") + t.title,
                                                   t.dataUrl, data._generateUuid()));
    return data.addTracks(std::move(added));
}

void openYoutube(QWidget* page, Added added) {
    // The preview must not play over a track of the setlist.
    SetlistPlayerState::instance().stop();
    OnlineSearchScreen::open(page, std::make_shared<YoutubeSource>(),
                             appender(page, std::move(added)));
}

void openOnlineSources(QWidget* page, Added added) {
    SetlistPlayerState::instance().stop();
    OnlineSourceSearch::open(page, appender(page, std::move(added)));
}

QList<Bubble> bubbles(QWidget* page, std::function<void()> closeMenu, Added added) {
    QFont title;
    title.setPixelSize(16);
    QPointer<QWidget> alive(page);
    // Both bubbles share this maker of press handlers and differ only in the function passed as
    // open.
    auto press = [alive, closeMenu, added](void (*open)(QWidget*, Added)) {
        return [alive, closeMenu, added, open] {
            if (closeMenu) closeMenu();
            // Tested after closeMenu has run, so a page that went away with the menu is not used.
            if (alive) open(alive, added);
        };
    };
    return {
        Bubble{MaterialIcons::icon(kOndemandVideo, AppColors::white), AppColors::white,
               AppColors::red, press(&openYoutube), QStringLiteral("Youtube"), title},
        Bubble{MaterialIcons::icon(JamGlyphs::cloud, AppColors::white), AppColors::white,
               AppColors::blue, press(&openOnlineSources), QStringLiteral("Online Source"), title},
    };
}

}  // namespace online_track_import
