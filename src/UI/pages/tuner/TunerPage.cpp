/*
 * Shows what the amplifier's tuner reports and sends the user's settings back to it. The
 * constructor subscribes to the tuner's stream and asks for the settings; the first message makes
 * onData() switch the tuner on, and later ones count as readings. Page, meter and note display all
 * read one record through _data: rebuild() copies it into the controls and schedules repaints, in
 * which the two painted widgets ask the page for their values. A timer restarted by each message
 * takes a silent reading down, and the destructor switches the tuner off.
 */
#include "UI/pages/tuner/TunerPage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/WindowPage.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/features/Tuner.h"
#include "midi/controllers/MidiControllerManager.h"

namespace {

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

}  // namespace

// The 21 bars of the deviation, the lit one in full colour.
class TunerMeter : public QWidget {
public:
    explicit TunerMeter(TunerPage* page) : QWidget(page), _page(page) {
        setFixedHeight(100);
        setMinimumWidth(120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // 16 pixels stay free at each side and the rest is split into 21 cells. At 452 wide a cell
        // is 20, a bar 14 and the centre bar 21, and bar 10 is centred on 16 + 20 * 10.5 = 226,
        // the middle of the widget.
        const double band = std::max(0, width() - 32);
        const double cell = band / 21.0;
        // -1 matches no bar, so without a reading all of them are painted faint.
        const int lit = _page->showsReading() ? TunerPage::litBarFor(_page->data().pitch) : -1;
        for (int i = 0; i <= 20; ++i) {
            const bool centre = i == 10;
            const double w = cell * 0.7 * (centre ? 1.5 : 1.0);
            const double h = height() * (centre ? 1.0 : 0.7);
            const double cx = 16 + cell * (i + 0.5);
            const QColor full = TunerPage::barColor(i);
            p.fillRect(QRectF(cx - w / 2, (height() - h) / 2, w, h),
                       i == lit ? full : withAlpha(full, 0x32));
        }
    }

private:
    TunerPage* _page;
};

// The note letter with its accidental at the upper right and the string at the lower
// left.
class TunerNoteDisplay : public QWidget {
public:
    explicit TunerNoteDisplay(TunerPage* page) : QWidget(page), _page(page) {
        setMinimumSize(200, 170);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(AppColors::white);
        const QPointF c(width() / 2.0, height() / 2.0);
        auto draw = [&](const QString& text, int size, bool bold, QPointF centre) {
            // Natural notes have a space as accidental, and a missing string number is empty; both
            // are skipped here.
            if (text.trimmed().isEmpty()) return;
            QFont f = font();
            f.setPixelSize(size);
            f.setBold(bold);
            p.setFont(f);
            const QRectF box(centre.x() - size, centre.y() - size * 0.75, size * 2.0, size * 1.5);
            p.drawText(box, Qt::AlignCenter, text);
        };
        draw(_page->noteLetter(), 100, false, c);
        // The offsets count from the middle of the widget with y growing downward: the accidental
        // sits 44 right and 39 up, the string 67 left and 42 down.
        draw(_page->accidental(), 50, false, c + QPointF(44, -14 - 25));
        draw(_page->stringLabel(), 55, true, c + QPointF(-47 - 20, 42));
    }

private:
    TunerPage* _page;
};

// Indexed by the note number in the record, starting at A. Each name must be exactly two
// characters, the letter and then a sharp or a space, because noteLetter() takes the first and
// accidental() the last.
const QStringList& TunerPage::notes() {
    static const QStringList names{
        QStringLiteral("A "),      QStringLiteral("A\u266F"), QStringLiteral("B "),
        QStringLiteral("C "),      QStringLiteral("C\u266F"), QStringLiteral("D "),
        QStringLiteral("D\u266F"), QStringLiteral("E "),      QStringLiteral("F "),
        QStringLiteral("F\u266F"), QStringLiteral("G "),      QStringLiteral("G\u266F")};
    return names;
}

int TunerPage::litBarFor(int pitch) {
    // Pitch 50 is in tune, and each bar covers 5 steps of pitch. 63 gives 13 * 10 / 50 = 2.6,
    // rounded to 3, so bar 13 lights; 48 to 52 all stay on bar 10. The clamp keeps values outside
    // 0..100 on the end bars.
    const int c = int(std::lround(std::clamp(pitch - 50, -50, 50) * 10 / 50.0));
    return 10 + c;
}

QColor TunerPage::barColor(int bar) {
    // The colour depends on the distance from the centre alone, so both sides match. With
    // litBarFor(), pitches 53 to 57 light green, 58 to 72 yellow and 73 upwards red.
    const int d = std::abs(10 - bar);
    if (d == 0) return AppColors::white;
    if (d == 1) return QColor::fromRgba(0xFF77CA1D);
    if (d <= 4) return QColor(Qt::yellow);
    return QColor(Qt::red);
}

TunerPage::TunerPage(NuxDevice& device, QWidget* parent)
    : QWidget(parent), _tuner(dynamic_cast<Tuner*>(&device)) {
    setObjectName(QStringLiteral("TunerPage"));
    _meter = new TunerMeter(this);
    _note = new TunerNoteDisplay(this);

    // The new list comes back through the box reference, so _mode and _reference are not set until
    // their rows have been made.
    auto listRow = [this](const QString& title, QComboBox*& box) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 4, 16, 4);
        auto* label = new QLabel(title, row);
        QFont f = label->font();
        f.setPixelSize(16);
        label->setFont(f);
        layout->addWidget(label, 1);
        box = new QComboBox(row);
        box->setAccessibleName(title);
        box->setMinimumWidth(200);
        layout->addWidget(box);
        return row;
    };
    QWidget* modeRow = listRow(QStringLiteral("Mode"), _mode);
    QWidget* referenceRow = listRow(QStringLiteral("Reference"), _reference);
    // The order must follow the values of TunerMode: the chosen index is cast to a mode, and
    // rebuild() selects the entry by the mode's index.
    for (const QString& text : {QStringLiteral("Chromatic"), QStringLiteral("Guitar Standard"),
                                QStringLiteral("Guitar Compensated"), QStringLiteral("Bass")})
        _mode->addItem(text);
    // Entry i stands for 430 + i Hz, so index 10 is 440 Hz. The amplifier is given the index, not
    // the frequency.
    for (int i = 0; i <= 20; ++i)
        _reference->addItem(QString::number(430 + i) + QStringLiteral(" Hz"));

    _mute = new QToolButton(this);
    _mute->setObjectName(QStringLiteral("mute"));
    _mute->setIconSize(QSize(56, 56));
    _mute->setAutoRaise(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    _top = new QBoxLayout(QBoxLayout::TopToBottom);
    _top->addWidget(_meter);
    _top->addWidget(_note);
    column->addLayout(_top);
    column->addWidget(modeRow);
    column->addWidget(referenceRow);
    _bottom = new QVBoxLayout();
    column->addLayout(_bottom);
    column->addStretch();
    // The tuner is the amplifier's: without it nothing shows and nothing can be set.
    auto* notice = new AmpLinkNotice(
        QStringLiteral("The amplifier is not connected: the tuner shows nothing until it is "
                       "connected again."),
        AmpLinkNotice::Shown::whileDisconnected, this);
    // The rows whole, their titles with them: white titles beside greyed lists looked
    // as if half the row still worked.
    for (QWidget* w : {modeRow, referenceRow, static_cast<QWidget*>(_mute)}) notice->guard(w);
    column->insertWidget(0, notice);
    // The mute button is in no layout until this first call, which always places it because
    // _placed is still false.
    placeForOrientation();

    // activated fires only on a choice by the user, so the setCurrentIndex() calls in rebuild() do
    // not send the setting back to the amplifier.
    connect(_mode, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!_tuner || index < 0 || index > 3) return;
        // The old reading was taken in the previous mode and must not be shown under the new one.
        _data->clear();
        _tuner->tunerSetMode(TunerMode(TunerMode::Value(index)));
        rebuild();
    });
    connect(_reference, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!_tuner || index < 0 || index > 20) return;
        _tuner->tunerSetReferencePitch(index);
        rebuild();
    });
    connect(_mute, &QToolButton::clicked, this, [this] {
        // The new state is the opposite of what the record holds. The icon is left alone here and
        // follows the record at the next rebuild().
        if (_tuner) _tuner->tunerMute(!_data->muted);
    });

    if (_tuner) {
        // Connected before the requests so that no answer is missed. The tuner is not switched on
        // here; onData() does that when the first message arrives.
        connect(&_tuner->getTunerDataStream(), &TunerDataStream::tunerData, this,
                &TunerPage::onData);
        // Twice: the first request after the connection is sometimes left unanswered.
        _tuner->tunerRequestSettings();
        _tuner->tunerRequestSettings();
    }
    // The tuner hotkey closes the open page; the app bar opens it.
    connect(&MidiControllerManager::controllerStream(), &HotkeyStream::hotkey, this,
            [this](HotkeyControl control) {
                if (control == HotkeyControl::ToggleTuner) close();
            });
    rebuild();
}

// The stream is disconnected before the tuner is switched off, so a message sent during the
// switch-off cannot reach a page that is being destroyed. The page holds a plain pointer to the
// tuner, so the device must outlive it.
TunerPage::~TunerPage() {
    _timeoutTimer.cancel();
    if (_tuner) {
        disconnect(&_tuner->getTunerDataStream(), nullptr, this, nullptr);
        _tuner->tunerEnable(false);
    }
}

TunerPage* TunerPage::open(QWidget* context) {
    if (TunerPage* page = current()) {
        page->window()->raise();
        return page;
    }
    NuxDevice& device = NuxDeviceControl::instance().device();
    PageNavigator* navigator = PageNavigator::overWindow(context);
    // Both checks come before the page is built, which keeps the constructor's condition and
    // leaves nothing to delete when null is returned.
    if (!navigator || !dynamic_cast<Tuner*>(&device)) return nullptr;
    auto* page = new TunerPage(device);
    navigator->push(page, QStringLiteral("Tuner"));
    return page;
}

// Searches the windows' widgets instead of keeping a pointer. A page counts only while it is on
// its navigator's stack, so one that has left the stack but is not yet deleted is not taken for
// open.
TunerPage* TunerPage::current() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        const auto pages = window->findChildren<TunerPage*>();
        for (TunerPage* page : pages)
            if (PageNavigator* nav = PageNavigator::of(page); nav && nav->stack().contains(page))
                return page;
    }
    return nullptr;
}

// Hides QWidget::close(), which is not virtual: a call through a QWidget pointer reaches Qt's
// version instead. Inside a navigator the frame does the closing; a page standing alone hides and
// deletes itself, using deleteLater() because the call may come from a signal handler of this
// page.
void TunerPage::close() {
    if (auto* frame = qobject_cast<WindowPage*>(parentWidget()); frame && frame->navigator()) {
        frame->back();
        return;
    }
    hide();
    deleteLater();
}

void TunerPage::onTunerHotkey() {
    if (TunerPage* page = current()) page->close();
}

// The first message only starts the tuner: _receiving stays false, so no note shows until a second
// message arrives. _tuner needs no check, because this slot is connected only when there is one.
void TunerPage::onData(TunerData* data) {
    if (!data) return;
    if (_tunerEnabled) {
        _receiving = true;
    } else {
        // The record still holds what the amplifier detected before the page opened
        // (a minute ago, maybe): only what it reports from now on is a reading.
        data->clear();
        _tuner->tunerEnable(true);
        _tunerEnabled = true;
    }
    // From here on the page reads the record the stream handed out, not its own fresh one.
    _data = data;
    rebuild();
    // Every message restarts the wait, so messages at 0, 400 and 900 ms put the timeout at 1900
    // ms. The QPointer turns the callback into nothing if the page is gone by then.
    _timeoutTimer.cancel();
    QPointer<TunerPage> self(this);
    _timeoutTimer = Scheduler::instance().singleShot(noDataTimeoutMs, [self] {
        if (self) self->onTimeout();
    });
}

// The amplifier goes quiet in chromatic mode when no string sounds; in the other modes
// the last reading stays up.
void TunerPage::onTimeout() {
    // Note 0 at pitch 50 would also be an A exactly in tune, so the values alone do not mean
    // silence; only together with a second without messages do they take the reading down. The
    // next message brings it back.
    if (_data->tunerMode == TunerMode::chromatic && _data->note == 0 && _data->pitch == 50) {
        _receiving = false;
        rebuild();
    }
}

bool TunerPage::showsReading() const {
    // A record with note, string and pitch all 0 counts as empty even while messages arrive.
    return _receiving && (_data->note != 0 || _data->string != 0 || _data->pitch != 0);
}

// A note index the names do not cover shows as no reading.
QString TunerPage::noteLetter() const {
    if (!showsReading() || _data->note < 0 || _data->note >= notes().size())
        return QStringLiteral("-");
    return notes().at(_data->note).left(1);
}

QString TunerPage::accidental() const {
    if (!showsReading() || _data->note < 0 || _data->note >= notes().size())
        return QStringLiteral(" ");
    return notes().at(_data->note).right(1);
}

QString TunerPage::stringLabel() const {
    if (!showsReading() || _data->note < 0 || _data->note >= notes().size()) return QString();
    // Chromatic mode shows no string, nor does a number of 0 or below. In bass mode string 5 reads
    // "L", while in the guitar modes it reads "5".
    if (_data->string <= 0 || _data->tunerMode == TunerMode::chromatic) return QString();
    if (_data->tunerMode == TunerMode::bass && _data->string == 5) return QStringLiteral("L");
    return QString::number(_data->string);
}

void TunerPage::rebuild() {
    _mode->setCurrentIndex(_data->tunerMode.index());
    // The clamp keeps the index within the 21 entries of the list.
    _reference->setCurrentIndex(std::clamp(_data->referencePitch, 0, 20));
    _mute->setIcon(
        MaterialIcons::icon(_data->muted ? MaterialIcons::volumeOff : MaterialIcons::volumeUp));
    _mute->setToolTip(_data->muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    _mute->setAccessibleName(_mute->toolTip());
    _meter->update();
    _note->update();
}

void TunerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeForOrientation();
}

// Portrait: meter, note, the two rows, then the mute button. Landscape: meter, note
// and mute side by side above the two rows.
void TunerPage::placeForOrientation() {
    const bool landscape = width() > height();
    // Resizing that keeps the orientation changes nothing, so the layouts are rebuilt only on a
    // real turn. A square page counts as portrait.
    if (_placed && landscape == _landscape) return;
    _placed = true;
    _landscape = landscape;
    // The button is in one of the two layouts at most, and removing it from the other does
    // nothing, so both are cleared without asking which one holds it.
    _top->removeWidget(_mute);
    _bottom->removeWidget(_mute);
    _top->setDirection(landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In landscape the meter gets two parts of the free width and the note one. In portrait the
    // meter has a fixed height, so the note takes the spare room.
    _top->setStretchFactor(_meter, landscape ? 2 : 0);
    _top->setStretchFactor(_note, 1);
    if (landscape) {
        _top->addWidget(_mute, 0, Qt::AlignCenter);
    } else {
        _bottom->addWidget(_mute, 0, Qt::AlignHCenter);
    }
}
