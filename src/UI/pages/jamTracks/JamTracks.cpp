#include "UI/pages/jamTracks/JamTracks.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/JamtracksView.h"
#include "UI/pages/jamTracks/Setlists.h"
#include "UI/pages/jamTracks/TracksPage.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/PageNavigator.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "platform/PresetsStorage.h"

namespace {

QPointer<PageNavigator> g_navigator;

// Where reading the media library needs the user's permission: what the tab shows
// until it is granted.
QWidget* permissionInfo(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->addStretch(1);
    auto* text = new QLabel(
        QStringLiteral("To access your music files and play along to your favorite songs, the "
                       "app requires permission to access your device's media library."),
        box);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addSpacing(30);
    auto* grant = new QPushButton(QStringLiteral("Grant access to Media Library "), box);
    grant->setFixedHeight(60);
    column->addWidget(grant);
    column->addStretch(1);
    return box;
}

}  // namespace

JamTracks::JamTracks(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("JamTracks"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (mediaLibraryNeedsPermission()) {
        // No platform of this program asks yet; the tab waits for the permission there.
        column->addWidget(permissionInfo(this));
        return;
    }

    _navigator = new PageNavigator(buildTabPage());
    _navigator->setObjectName(QStringLiteral("JamTracksNavigator"));
    g_navigator = _navigator;
    _view = new JamtracksView(_navigator, this);
    column->addWidget(_view);
    new NestedWillPopScope(
        this, [this](NestedWillPopScope::Answer answer) { onWillPop(std::move(answer)); });
    // Back on the setlists: the counts may have changed on the setlist page.
    connect(_navigator, &PageNavigator::pagesChanged, this, [this] {
        if (_navigator->depth() == 0) rebuild();
    });

    auto& player = SetlistPlayerState::instance();
    connect(&player, &SetlistPlayerState::changed, this, &JamTracks::onPlayerStateChange);

    // The library loads beside the first screens; its tracks show once it is there.
    QPointer<JamTracks> self(this);
    PresetsStorage::instance().waitLoading([self] {
        TrackData::instance().waitLoading([self] {
            if (self) self->rebuild();
        });
    });
    // A library that waited for another program to let go of its file comes after that.
    connect(&PresetsStorage::instance(), &PresetsStorage::loaded, this, [self] {
        TrackData::instance().waitLoading([self] {
            if (self) self->rebuild();
        });
    });
    // A track file that was away (its disk not mounted) fills the pages once it is back.
    connect(&TrackData::instance(), &TrackData::refilled, this, &JamTracks::rebuild);
}

JamTracks::~JamTracks() = default;

PageNavigator* JamTracks::jamtracksNavigator() {
    return g_navigator.data();
}

QWidget* JamTracks::buildTabPage() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("JamTracksTabPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _tabBar = new QTabBar(page);
    _tabBar->setObjectName(QStringLiteral("JamTracksTabBar"));
    _tabBar->addTab(QStringLiteral("Setlists"));
    _tabBar->addTab(QStringLiteral("Tracks"));
    _tabBar->setExpanding(true);
    _tabBar->setDrawBase(false);
    _tabBar->setDocumentMode(true);
    _tabBar->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: %1; color: %2; height: 46px; padding: 0 16px;"
                       " border: none; border-bottom: 2px solid transparent; font-size: 15px; }"
                       "QTabBar::tab:selected { color: %3; border-bottom: 2px solid %3; }")
            .arg(AppColors::primary.name(), AppColors::grey.name(), AppColors::white.name()));
    column->addWidget(_tabBar);

    _pages = new QStackedWidget(page);
    _setlists = new Setlists([this](const SetlistPtr& s) { showSetlist(s); },
                             [this] { showAllTracks(); }, _pages);
    _tracks = new TracksPage(false, {}, {}, _pages);
    _pages->addWidget(_setlists);
    _pages->addWidget(_tracks);
    column->addWidget(_pages, 1);
    connect(_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        _pages->setCurrentIndex(index);
        // Tracks added or removed on the other page show in the counts.
        if (index == setlistsTab) rebuild();
    });
    return page;
}

QWidget* JamTracks::pushNamed(const QString& route, const SetlistArguments& arguments) {
    if (route != QStringLiteral("/setlist") || !arguments.setlist || !_navigator) return nullptr;
    auto* page = new SetlistPage(arguments);
    return _navigator->push(page, arguments.setlist->name);
}

void JamTracks::showSetlist(const SetlistPtr& setlist) {
    pushNamed(QStringLiteral("/setlist"), SetlistArguments{setlist, false});
}

void JamTracks::showAllTracks() {
    // The library's own "All Tracks" object, which the library keeps for the whole run.
    SetlistPtr all(std::shared_ptr<Setlist>(), &TrackData::instance().allTracks);
    pushNamed(QStringLiteral("/setlist"), SetlistArguments{all, true});
}

void JamTracks::onWillPop(NestedWillPopScope::Answer answer) {
    // Collapsing the player and closing the setlist page are steps back, not a reason to
    // keep the window: its close asked the tab's pages already, and goes on to its
    // question.
    if (NestedWillPopScope::closingWindow()) {
        answer(true);
        return;
    }
    auto& player = SetlistPlayerState::instance();
    if (player.expanded) {
        player.toggleExpanded();
        answer(false);
        return;
    }
    if (_navigator && _navigator->depth() > 0) {
        _navigator->pop();
        answer(false);
        return;
    }
    answer(true);
}

void JamTracks::onPlayerStateChange() {
    if (_view) _view->refresh();
}

void JamTracks::rebuild() {
    if (_setlists) _setlists->rebuild();
    if (_view) _view->refresh();
}
