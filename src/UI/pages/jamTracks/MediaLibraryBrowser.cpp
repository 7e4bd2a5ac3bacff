#include "UI/pages/jamTracks/MediaLibraryBrowser.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

#include "UI/pages/jamTracks/ArtistAlbums.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/MediaRows.h"
#include "UI/pages/jamTracks/RowList.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/ProgressSpinner.h"
#include "UI/widgets/common/SearchTextField.h"

namespace {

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

    _refreshing = new ProgressSpinner(28, this);
    _refreshing->hide();
    body()->addWidget(_refreshing, 0, Qt::AlignHCenter);

    _list = new RowList(this);
    _list->hide();
    body()->addWidget(_list, 1);
    new PullToRefresh(_list, pullDistance, [this] { getArtists(true); });

    connect(_search, &QLineEdit::textChanged, this, &MediaLibraryBrowser::applyFilter);
    connect(&MediaLibrary::instance(), &MediaLibrary::scanProgress, this,
            &MediaLibraryBrowser::onProgress);
    getArtists(false);
}

void MediaLibraryBrowser::getArtists(bool refresh) {
    if (!artists().isEmpty() && !refresh) {
        onArtistsReady();
        return;
    }
    if (_ready) _refreshing->show();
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
    _refreshing->hide();
    _loading->hide();
    rebuild();
    _list->show();
}

void MediaLibraryBrowser::onProgress(int done, int total) {
    if (_ready || total <= 0) return;
    _progress->setText(QStringLiteral("Reading %1 of %2 songs").arg(done).arg(total));
}

void MediaLibraryBrowser::rebuild() {
    _list->clearRows();
    for (const MediaRecord& a : std::as_const(artists())) {
        const QString name = a.value(QStringLiteral("artist"));
        JamListRow* row = media_rows::arrowRow(name);
        connect(row, &JamListRow::tapped, this, [this, name] { openArtist(name); });
        _list->addRow(row);
    }
    applyFilter();
}

void MediaLibraryBrowser::applyFilter() {
    const QString filter = _search->text().toLower();
    for (int i = 0; i < _list->rowCount(); ++i) {
        auto* row = static_cast<JamListRow*>(_list->row(i));
        row->setVisible(filter.isEmpty() || row->title().toLower().contains(filter));
    }
}

QStringList MediaLibraryBrowser::shownArtists() const {
    QStringList out;
    if (!_ready) return out;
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
