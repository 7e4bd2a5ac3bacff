/*
 * Lists the online sites, one row each, and opens a search screen on the source behind the clicked
 * row. The chosen tracks travel back through the callback given to that screen: this page sends
 * them on as its own tracksChosen and then closes, so one choice closes both pages. Backing out of
 * the search leaves this page open for another site.
 */
#include "UI/pages/jamTracks/OnlineSourceSearch.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/pages/jamTracks/OnlineSearchScreen.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "audio/online_sources/BackingTracksCoSource.h"
#include "audio/online_sources/GuitarBackingTracksSource.h"

namespace {

// A list row: the cloud symbol, then the site's name.
class SourceRow final : public QAbstractButton {
public:
    SourceRow(const QString& name, QWidget* parent) : QAbstractButton(parent) {
        setText(name);
        setAccessibleName(name);
        setAttribute(Qt::WA_Hover);
        // Focus comes by Tab only, so a click does not leave the row highlighted, as paintEvent
        // fills the background for focus too.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = font();
        f.setPixelSize(16);
        setFont(f);
    }
    QSize sizeHint() const override { return {240, 56}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse() || hasFocus()) p.fillRect(rect(), AppColors::grey850);
        // Centred vertically: at the hinted height of 56 the 24 px symbol starts at y = 16.
        MaterialIcons::paint(p, QRectF(16, (height() - 24) / 2.0, 24, 24), JamGlyphs::cloud,
                             AppColors::white);
        p.setPen(AppColors::white);
        const QRect textRect = rect().adjusted(72, 0, -16, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    }
};

}  // namespace

OnlineSourceSearch::OnlineSourceSearch(QWidget* parent)
    : WindowPage(QStringLiteral("Online Sources"), parent) {
    auto* list = new QWidget(this);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    const QString names[] = {GuitarBackingTracksSource::domainName(),
                             BackingTracksCoSource::domainName()};
    // The position in names is what openSource receives, so both must keep the same order: 0 is
    // the GuitarBackingTracksSource, 1 the BackingTracksCoSource.
    for (int i = 0; i < 2; ++i) {
        auto* row = new SourceRow(names[i], list);
        connect(row, &QAbstractButton::clicked, this, [this, i] { openSource(i); });
        column->addWidget(row);
        _rows << row;
    }
    column->addStretch(1);
    body()->addWidget(list);
}

OnlineSourceSearch* OnlineSourceSearch::open(QWidget* context, Chosen onChosen) {
    auto* page = new OnlineSourceSearch();
    if (onChosen) connect(page, &OnlineSourceSearch::tracksChosen, page, onChosen);
    WindowPage::open(context, page);
    return page;
}

// Makes a new source for each opening, so no state of an earlier search screen's source carries
// over.
void OnlineSourceSearch::openSource(int index) {
    std::shared_ptr<OnlineSource> source;
    if (index == 0)
        source = std::make_shared<GuitarBackingTracksSource>();
    else
        source = std::make_shared<BackingTracksCoSource>();
    // The search screen is a page of its own, so its callback checks that this one still exists.
    QPointer<OnlineSourceSearch> self(this);
    OnlineSearchScreen::open(this, std::move(source), [self](const OnlineTracks& tracks) {
        if (!self) return;
        Q_EMIT self->tracksChosen(tracks);
        self->closePage();
    });
}
