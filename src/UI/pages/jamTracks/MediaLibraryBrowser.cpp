#include "UI/pages/jamTracks/MediaLibraryBrowser.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "UI/pages/jamTracks/ArtistAlbums.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/MediaRows.h"
#include "UI/pages/jamTracks/RowList.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/ProgressSpinner.h"
#include "UI/widgets/common/SearchTextField.h"

namespace {

constexpr char32_t kRefreshGlyph = 0xE5D5;

// Pull-to-refresh with the mouse: a press on the list while it shows its top, dragged
// down by pullDistance and let go. It watches the application's events (without taking
// them) because a drag that scrolls the list is taken before the list sees it.
class PullToRefresh : public QObject {
public:
    PullToRefresh(QAbstractScrollArea* area, int distance, std::function<void()> onPull)
        : QObject(area), _area(area), _distance(distance), _onPull(std::move(onPull)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* me = static_cast<QMouseEvent*>(event);
        if (!w || me->button() != Qt::LeftButton) return false;
        if (type == QEvent::MouseButtonPress) {
            // An ignored press travels on to the parents: those keep what it started.
            if (w == _area || w->isAncestorOf(_area)) return false;
            _pulling = _area->isVisible() && atTop() && _area->isAncestorOf(w);
            _from = me->globalPosition().y();
        } else if (_pulling) {
            _pulling = false;
            if (atTop() && me->globalPosition().y() - _from >= _distance) _onPull();
        }
        return false;
    }

private:
    bool atTop() const {
        QScrollBar* bar = _area->verticalScrollBar();
        return bar->value() == bar->minimum();
    }

    QAbstractScrollArea* _area;
    int _distance;
    std::function<void()> _onPull;
    bool _pulling = false;
    qreal _from = 0;
};

}  // namespace

MediaRecords& MediaLibraryBrowser::artists() {
    static MediaRecords list;
    return list;
}

MediaLibraryBrowser::MediaLibraryBrowser(QWidget* parent)
    : WindowPage(QStringLiteral("Media Library"), parent) {
    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 12, 12, 8);
    _search = new SearchTextField(searchRow);
    _search->setAccessibleName(QStringLiteral("Search"));
    _search->setObjectName(QStringLiteral("MediaLibrarySearch"));
    _search->setMinimumHeight(40);
    _search->setStyleSheet(QStringLiteral("#MediaLibrarySearch { border: 1px solid %1; "
                                          "border-radius: 20px; padding: 0 12px; }")
                               .arg(AppColors::grey.name()));
    searchLayout->addWidget(_search);
    body()->addWidget(searchRow);

    _loading = new QWidget(this);
    _loading->setObjectName(QStringLiteral("MediaLibraryLoading"));
    auto* loadingLayout = new QVBoxLayout(_loading);
    loadingLayout->addStretch(1);
    _spinner = new ProgressSpinner(36, _loading);
    loadingLayout->addWidget(_spinner, 0, Qt::AlignHCenter);
    _progress = media_rows::loadingLabel(_loading);
    _progress->setText(QString());
    loadingLayout->addWidget(_progress, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(2);
    body()->addWidget(_loading, 1);

    _list = new RowList(this);
    _list->hide();
    body()->addWidget(_list, 1);
    new PullToRefresh(_list, pullDistance, [this] { getArtists(true); });

    _empty = media_rows::loadingLabel(this);
    _empty->setObjectName(QStringLiteral("MediaLibraryEmpty"));
    _empty->setWordWrap(true);
    _empty->setContentsMargins(24, 0, 24, 0);
    _empty->hide();
    body()->addWidget(_empty, 1);

    auto* refresh = new QToolButton();
    refresh->setObjectName(QStringLiteral("MediaLibraryRefresh"));
    refresh->setIcon(MaterialIcons::icon(kRefreshGlyph, AppColors::white));
    refresh->setIconSize(QSize(24, 24));
    refresh->setAutoRaise(true);
    refresh->setFocusPolicy(Qt::NoFocus);
    refresh->setToolTip(QStringLiteral("Look for new songs (F5)"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { getArtists(true); });
    // While the library is read again the spinner takes the refresh button's place in
    // the bar: in the page it would push the rows down and pull them back when done.
    auto* refreshSlot = new QWidget();
    _refreshSlot = new QStackedLayout(refreshSlot);
    _refreshSlot->setContentsMargins(0, 0, 0, 0);
    _refreshSlot->addWidget(refresh);
    _refreshing = new ProgressSpinner(24, refreshSlot);
    _refreshSlot->addWidget(_refreshing);
    addBarWidget(refreshSlot);
    _refreshButton = refresh;
    // The desktop's refresh keys, and F5 and Ctrl+R where it names others; a key given
    // twice would make both shortcuts ambiguous, and neither would act.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Refresh);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)})
        if (!keys.contains(key)) keys.append(key);
    for (const QKeySequence& key : std::as_const(keys)) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { getArtists(true); });
    }

    connect(_search, &QLineEdit::textChanged, this, &MediaLibraryBrowser::applyFilter);
    connect(&MediaLibrary::instance(), &MediaLibrary::scanProgress, this,
            &MediaLibraryBrowser::onProgress);
    connect(&MediaLibrary::instance(), &MediaLibrary::artistsFound, this,
            &MediaLibraryBrowser::insertArtists);
    const bool known = !artists().isEmpty();
    getArtists(false);
    // The songs may have changed since the list was read: read them again behind it.
    if (known) getArtists(true);
}

void MediaLibraryBrowser::getArtists(bool refresh) {
    if (!artists().isEmpty() && !refresh) {
        onArtistsReady();
        return;
    }
    if (_ready || !_rowNames.isEmpty()) showRefreshing(true);
    _refreshButton->setEnabled(false);
    const int generation = ++_generation;
    QPointer<MediaLibraryBrowser> self(this);
    MediaLibrary::instance().queryArtists([self, generation](const MediaRecords& answer) {
        // Every opening shares the answer, even one that was closed meanwhile.
        artists() = answer;
        if (self && generation == self->_generation) self->onArtistsReady();
    });
}

void MediaLibraryBrowser::onArtistsReady() {
    _ready = true;
    showRefreshing(false);
    _refreshButton->setEnabled(true);
    rebuild();
    showList();
}

void MediaLibraryBrowser::showRefreshing(bool on) {
    _refreshSlot->setCurrentWidget(on ? static_cast<QWidget*>(_refreshing) : _refreshButton);
}

bool MediaLibraryBrowser::refreshing() const {
    return _refreshSlot->currentWidget() == _refreshing;
}

void MediaLibraryBrowser::showList() {
    const bool none = _ready && _rowNames.isEmpty();
    const QString filter = _search->text();
    const bool noMatch = !_rowNames.isEmpty() && !filter.isEmpty() && _list->visibleRowCount() == 0;
    _loading->setVisible(!_ready && _rowNames.isEmpty());
    _empty->setText(none      ? MediaLibrary::instance().emptyText()
                    : noMatch ? QStringLiteral("No artist matches \u201c%1\u201d").arg(filter)
                              : QString());
    _empty->setVisible(none || noMatch);
    _list->setVisible(!_rowNames.isEmpty() && !noMatch);
}

void MediaLibraryBrowser::onProgress(int done, int total) {
    if (_ready || total <= 0) return;
    _progress->setText(QStringLiteral("Reading %1 of %2 songs").arg(done).arg(total));
}

void MediaLibraryBrowser::insertArtists(const QStringList& names) {
    bool added = false;
    for (const QString& name : names) {
        const auto at = std::lower_bound(_rowNames.cbegin(), _rowNames.cend(), name,
                                         &MediaLibrary::listedBefore);
        if (at != _rowNames.cend() && *at == name) continue;
        addArtistRow(int(at - _rowNames.cbegin()), name);
        added = true;
    }
    if (!added) return;
    // The first artists are worth more than a count of songs: the rest come in below
    // them, and the small spinner says more are coming.
    if (!_ready) showRefreshing(true);
    showList();
}

void MediaLibraryBrowser::addArtistRow(int index, const QString& name) {
    JamListRow* row = media_rows::arrowRow(name);
    connect(row, &JamListRow::tapped, this, [this, name] { openArtist(name); });
    _list->insertRow(index, row);
    // After joining the list, which shows its rows: a search typed meanwhile still holds.
    const QString filter = _search->text().toLower();
    row->setVisible(filter.isEmpty() || name.toLower().contains(filter));
    _rowNames.insert(index, name);
}

void MediaLibraryBrowser::rebuild() {
    QStringList names;
    names.reserve(artists().size());
    for (const MediaRecord& a : std::as_const(artists()))
        names.append(a.value(QStringLiteral("artist")));
    // The rows read in while the library was reading are kept when they are the answer.
    if (names == _rowNames) return;
    const bool sorted = std::is_sorted(names.cbegin(), names.cend(), &MediaLibrary::listedBefore);
    if (!sorted) {
        // A library of its own order: listed as it answers.
        _list->clearRows();
        _rowNames.clear();
        for (const QString& name : std::as_const(names)) addArtistRow(_rowNames.size(), name);
        return;
    }
    // A rescan's answer merges into what is listed: the rows of artists still there stay
    // where they are (and the list where it was scrolled), the gone ones go, the new ones
    // come in at their places.
    const QSet<QString> answer(names.cbegin(), names.cend());
    for (int i = int(_rowNames.size()) - 1; i >= 0; --i) {
        if (answer.contains(_rowNames.at(i))) continue;
        _list->removeRow(i);
        _rowNames.removeAt(i);
    }
    for (const QString& name : std::as_const(names)) {
        const auto at = std::lower_bound(_rowNames.cbegin(), _rowNames.cend(), name,
                                         &MediaLibrary::listedBefore);
        if (at == _rowNames.cend() || *at != name) addArtistRow(int(at - _rowNames.cbegin()), name);
    }
}

void MediaLibraryBrowser::applyFilter() {
    const QString filter = _search->text().toLower();
    for (int i = 0; i < _list->rowCount(); ++i) {
        auto* row = static_cast<JamListRow*>(_list->row(i));
        row->setVisible(filter.isEmpty() || row->title().toLower().contains(filter));
    }
    showList();
}

QStringList MediaLibraryBrowser::shownArtists() const {
    QStringList out;
    for (int i = 0; i < _list->rowCount(); ++i)
        if (!_list->row(i)->isHidden()) out << static_cast<JamListRow*>(_list->row(i))->title();
    return out;
}

void MediaLibraryBrowser::openArtist(const QString& artist) {
    auto* page = new ArtistAlbums(artist);
    connect(page, &ArtistAlbums::chosen, this, [this](const MediaRecords& songs) {
        Q_EMIT chosen(songs);
        closePage();
    });
    WindowPage::open(this, page);
}
