#include "UI/pages/jamTracks/AudioEditor.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/AudioFileCheck.h"
#include "audio/AutomationController.h"
#include "audio/SourceResolver.h"
#include "audio/WaveformData.h"
#include "audio/widgets/EditorPanels.h"
#include "audio/widgets/PaintedWaveform.h"
#include "audio_waveform/AudioWaveformDecoder.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/PrefKeys.h"
#include "platform/SharedPrefs.h"
#include "platform/StoredPreset.h"
#include "utilities/DebugPrint.h"

QString editorStateName(EditorState state) {
    switch (state) {
        case EditorState::play:
            return QStringLiteral("EditorState.play");
        case EditorState::insert:
            return QStringLiteral("EditorState.insert");
        case EditorState::duplicateInsert:
            return QStringLiteral("EditorState.duplicateInsert");
        case EditorState::insertLoop1:
            return QStringLiteral("EditorState.insertLoop1");
        case EditorState::insertLoop2:
            return QStringLiteral("EditorState.insertLoop2");
    }
    return {};
}

namespace {

constexpr int kPanelCount = 3;

// The panels' pages; a sideways drag on the page (where no control takes the press)
// turns it, as the arrows of a desktop pager would.
class PanelPager : public QStackedWidget {
public:
    std::function<void(int)> onTurn;
    using QStackedWidget::QStackedWidget;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        _pressX = e->position().x();
        _tracking = e->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!_tracking) return;
        _tracking = false;
        const double dx = e->position().x() - _pressX;
        if (std::abs(dx) < 60) return;
        const int next = std::clamp(currentIndex() + (dx < 0 ? 1 : -1), 0, count() - 1);
        if (onTurn && next != currentIndex()) onTurn(next);
    }

private:
    double _pressX = 0.0;
    bool _tracking = false;
};

// The page dots under the panels; a click on a dot turns to its page.
class PageDots : public QWidget {
public:
    std::function<void(int)> onTurn;
    int current = 0;
    bool shown = true;
    explicit PageDots(QWidget* parent) : QWidget(parent) {
        setFixedHeight(30);
        setCursor(Qt::PointingHandCursor);
    }
    QRect dotRect(int i) const {
        const int gap = 20;
        const int left = width() / 2 - (kPanelCount - 1) * gap / 2;
        return QRect(left + i * gap - 10, 0, 20, height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!shown) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < kPanelCount; ++i) {
            QColor c = AppColors::grey;
            if (i != current) c.setAlphaF(0.4);
            p.setBrush(c);
            p.drawEllipse(QPointF(dotRect(i).center()) + QPointF(0.5, 0.5), 4.0, 4.0);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!shown) return;
        for (int i = 0; i < kPanelCount; ++i)
            if (dotRect(i).contains(e->position().toPoint()) && onTurn) onTurn(i);
    }
};

QToolButton* transportButton(QWidget* parent, char32_t glyph, int iconSize, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(glyph, AppColors::white));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setFixedSize(70, 70);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(name);
    b->setAccessibleName(name);
    return b;
}

}  // namespace

AudioEditor::AudioEditor(JamTrackPtr track, QWidget* parent)
    : WindowPage(QStringLiteral("Song editor"), parent), _track(std::move(track)) {
    _automation = std::make_unique<AutomationController>(_track);
    _decoder = std::make_unique<AudioWaveformDecoder>();
    _device = &NuxDeviceControl::instance().device();
    // Read whether or not an amplifier is connected: the play line follows what is heard.
    _latency = SharedPrefs::instance().getInt(PrefKeys::audioLatency, 0);
    buildLayout();

    decodeAudio(_track->path);
    QPointer<AudioEditor> self(this);
    _automation->setAudioFile(_track->path, kTickDivider, [self](const Status&) {
        if (self) self->rebuild();
    });
    connect(_automation.get(), &AutomationController::positionChanged, this,
            &AudioEditor::onPosition);
    connect(_automation.get(), &AutomationController::playerStateChanged, this,
            [this](ProcessingState) { rebuild(); });
    connect(_automation.get(), &AutomationController::seekableChanged, this,
            [this](bool) { rebuild(); });
    // A missing or undecodable file says why; play stays play.
    connect(_automation.get(), &AutomationController::failed, this, [this](const QString& text) {
        if (_closing) return;
        SnackBar::show(this, text, SnackBar::Kind::Error);
        rebuild();
    });

    // Leaving releases the player first; a running decode ends with the page.
    PageNavigator::addLeaveGuard(this, [this](NestedWillPopScope::Answer answer) {
        leaveInsert();
        _closing = true;
        _automation->dispose();
        answer(true);
    });
    // A page can also be closed without asking its guard (the window leaving when the
    // amplifier would not let go): connected before the opener's save, so what it
    // saves has no loop point without its pair either.
    connect(this, &WindowPage::closed, this, &AudioEditor::leaveInsert);
    rebuild();
}

AudioEditor::~AudioEditor() {
    // Gone with its window, unasked: the library's track in memory is left whole.
    leaveInsert();
    _closing = true;
    _tornDown = true;
    // An open still under way answers from here; nothing is rebuilt any more.
    _automation->dispose();
    // The parts refer to the controller: they go before it does.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void AudioEditor::buildLayout() {
    std::vector<QColor> colors;
    if (const Preset* first = _device->getPreset(0)) colors = first->channelColorsList();

    // The two areas share the height three to two whatever they hold, so the transport
    // row between them keeps its place when the panels give way to "Cancel".
    auto* area = new QWidget(this);
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    PaintedWaveform::Callbacks callbacks;
    callbacks.onTap = [this](qint64 index) { onWaveformTap(index); };
    callbacks.onMarkerChanged = [this] { rebuild(); };
    callbacks.timingData = [this](double ppp, double ppms) {
        _pointsPerPixel = ppp;
        _pointsPerMs = ppms;
    };
    callbacks.trackMs = [this] { return durationMs(); };
    _waveformView = new PaintedWaveform(*_automation, colors, std::move(callbacks), area);
    grid->addWidget(_waveformView, 0, 0);
    _banner = new QLabel(QStringLiteral("Tap here to insert event"), area);
    _banner->setObjectName(QStringLiteral("InsertBanner"));
    _banner->setStyleSheet(QStringLiteral("#InsertBanner { background: %1; color: white; "
                                          "padding: 8px; font-size: 15px; }")
                               .arg(AppColors::grey700.name()));
    // The tap meant for the waveform under it goes through.
    _banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(_banner, 0, 0, Qt::AlignCenter);
    // An empty band says why it is empty.
    _noWaveform = new QLabel(area);
    _noWaveform->setObjectName(QStringLiteral("NoWaveform"));
    _noWaveform->setWordWrap(true);
    _noWaveform->setAlignment(Qt::AlignCenter);
    _noWaveform->setAttribute(Qt::WA_TransparentForMouseEvents);
    _noWaveform->hide();
    grid->addWidget(_noWaveform, 0, 0, Qt::AlignCenter);
    body()->addWidget(area, 3);

    auto* transport = new QWidget(this);
    auto* row = new QHBoxLayout(transport);
    row->setContentsMargins(0, 0, 0, 0);
    _rewindButton = transportButton(transport, MaterialIcons::skipPrevious, 50,
                                    QStringLiteral("Skip to start"));
    _playButton = transportButton(transport, MaterialIcons::playArrow, 50, QStringLiteral("Play"));
    _stepLeftButton = transportButton(transport, MaterialIcons::chevronLeft, 60,
                                      QStringLiteral("Move event left"));
    _stepRightButton = transportButton(transport, MaterialIcons::chevronRight, 60,
                                       QStringLiteral("Move event right"));
    for (QToolButton* b : {_rewindButton, _playButton, _stepLeftButton, _stepRightButton}) {
        row->addStretch(1);
        row->addWidget(b);
    }
    row->addStretch(1);
    connect(_rewindButton, &QToolButton::clicked, this, &AudioEditor::rewind);
    connect(_playButton, &QToolButton::clicked, this, &AudioEditor::playPause);
    connect(_stepLeftButton, &QToolButton::clicked, this, &AudioEditor::stepLeft);
    connect(_stepRightButton, &QToolButton::clicked, this, &AudioEditor::stepRight);
    body()->addWidget(transport);

    auto* panelArea = new QWidget(this);
    panelArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* panelColumn = new QVBoxLayout(panelArea);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    auto* pager = new PanelPager(panelArea);
    pager->onTurn = [this](int p) { setPanelPage(p); };
    _pages = pager;

    PresetsPanel::Callbacks presetCalls;
    presetCalls.insert = [this](const std::shared_ptr<const StoredPreset>& p) { insertPreset(p); };
    presetCalls.duplicate = [this](const AutomationEventPtr& e) { duplicateEvent(e); };
    presetCalls.edit = [this](const AutomationEventPtr& e, bool none) { editEvent(e, none); };
    presetCalls.remove = [this] { deleteSelectedEvent(); };
    _presetsPanel = new PresetsPanel(*_automation, std::move(presetCalls), _pages);

    LoopPanel::Callbacks loopCalls;
    loopCalls.enableLoop = [this](std::optional<bool> on) { enableLoop(on); };
    loopCalls.useLoopPoints = [this](bool use) { useLoopPoints(use); };
    loopCalls.loopTimes = [this](int times) { setLoopTimes(times); };
    _loopPanel = new LoopPanel(*_automation, std::move(loopCalls), _pages);

    _speedPanel = new SpeedPanel(
        _track->speed, _track->pitch, false, [this](double f) { setSpeed(f); },
        [this](qint64 n) { setPitch(n); }, _pages);
    _pages->addWidget(_presetsPanel);
    _pages->addWidget(_loopPanel);
    _pages->addWidget(_speedPanel);
    panelColumn->addWidget(_pages, 1);

    _cancel = new QPushButton(QStringLiteral("Cancel"), panelArea);
    _cancel->setMinimumSize(120, 40);
    connect(_cancel, &QPushButton::clicked, this, &AudioEditor::cancelInsert);
    panelColumn->addWidget(_cancel, 1, Qt::AlignCenter);
    // The area keeps the room its tallest panel page needs in every state: else a page
    // that needs more than its share (the loop page on a low window) takes it from the
    // waveform, and gives it back when "Cancel" stands in for the panels, moving the
    // waveform and the transport row as the user taps.
    panelArea->setMinimumHeight(panelColumn->minimumSize().height());
    body()->addWidget(panelArea, 2);

    auto* dots = new PageDots(this);
    dots->onTurn = [this](int p) { setPanelPage(p); };
    _dots = dots;
    body()->addWidget(_dots);
}

// ---- decoding ------------------------------------------------------------------------

void AudioEditor::showNoWaveform(const QString& reason) {
    const QString text = QStringLiteral("No waveform: ") + reason;
    debugPrint(text);
    _noWaveform->setText(text);
    _noWaveform->show();
    rebuild();
}

void AudioEditor::decodeAudio(const QString& path) {
    debugPrint(QStringLiteral("Audio path ") + path);
    QPointer<AudioEditor> self(this);
    SourceResolver::getSourceUrl(path, [self](const Result<QString>& url) {
        if (!self || self->_closing) return;
        if (!url.ok() || !url.value) {
            self->showNoWaveform(url.error);
            return;
        }
        self->_resolvedUrl = *url.value;
        debugPrint(QStringLiteral("Resolved path ") + self->_resolvedUrl);
        // The decoder lives with the page and drops its answers once it is gone.
        AudioEditor* page = self.data();
        page->_decoder->open(page->_resolvedUrl, [page] {
            if (page->_closing) return;
            page->_decoder->decode(
                [page] {
                    page->_waveform = std::make_shared<WaveformData>(page->_decoder->points());
                },
                [page] {
                    if (page->_closing) return false;
                    page->_waveform->setUpdate();
                    // Only the waveform grows while decoding; the panels stay as they are.
                    page->refreshWaveform();
                    return true;
                },
                [page] {
                    if (page->_waveform) page->_waveform->setReady();
                    page->rebuild();
                    Q_EMIT page->waveformDone();
                },
                [page](const QString& reason) {
                    if (page->_closing) return;
                    // A file that is no audio says so, rather than the decoder's last step
                    // ("no duration").
                    const QString path = page->_track->path;
                    const bool there = QFileInfo::exists(AudioFileCheck::localPath(path));
                    const QString why = there ? AudioFileCheck::whyNotAudio(path) : QString();
                    page->showNoWaveform(why.isEmpty() ? reason : why);
                });
        });
    });
}

// ---- time and position ---------------------------------------------------------------

// Some files (MP3s above all) tell the player their length only once they play; the
// decoder has measured it before it makes the list, so markers and taps work paused.
qint64 AudioEditor::durationMs() const {
    const auto d = _automation->player().duration();
    if (d && *d > 0) return *d / 1000;
    const double seconds = _decoder ? _decoder->durationSeconds() : 0.0;
    return seconds > 0.0 ? std::llround(seconds * 1000.0) : 0;
}

qint64 AudioEditor::pointCount() const {
    return _waveform ? _waveform->length() : 0;
}

qint64 AudioEditor::sampleToMs(qint64 index) const {
    const qint64 n = pointCount();
    const double seconds = _decoder->durationSeconds();
    if (n <= 0 || !(seconds > 0.0)) return 0;
    return std::llround(double(index) / double(n) * seconds * 1000.0);
}

void AudioEditor::onPosition(qint64 positionUs) {
    if (_tornDown) return;
    const qint64 n = pointCount();
    const qint64 t = durationMs();
    // Without the duration there is no place to put the line; it stays where it was.
    if (n <= 0 || t <= 0) return;
    // The latency is the room's delay in wall-clock time; the track moves on by it at the
    // speed it plays.
    const double p = double(positionUs / 1000);
    const double lag = double(_latency) * _automation->playSpeed();
    _playPosition = qint64(std::floor(double(n) * std::max(0.0, p - lag) / double(t)));
    _waveformView->setPlayPosition(_playPosition);
    _waveformView->rebuild();
}

// ---- state ---------------------------------------------------------------------------

void AudioEditor::setState(EditorState s) {
    _state = s;
    rebuild();
}

std::optional<AutomationEventType> AudioEditor::showEventType() const {
    // While loop points are tapped in, the start already placed shows where it went.
    if (_state == EditorState::insertLoop1 || _state == EditorState::insertLoop2)
        return AutomationEventType::loop;
    if (_shownEventType == AutomationEventType::preset) return AutomationEventType::preset;
    if (_automation->loopsActive()) return AutomationEventType::loop;
    return std::nullopt;
}

void AudioEditor::onWaveformTap(qint64 index) {
    if (pointCount() <= 0 || !(_decoder->durationSeconds() > 0.0)) return;
    // Nothing is placed past the track's end, whatever the two lengths say.
    const qint64 t = durationMs();
    const qint64 ms = std::clamp<qint64>(sampleToMs(index), 0, t > 0 ? t : sampleToMs(index));
    switch (_state) {
        case EditorState::play:
            _automation->seek(ms * 1000);
            if (!_automation->playing()) _automation->play();
            rebuild();
            return;
        case EditorState::insert: {
            AutomationEventPtr e = _automation->addEvent(ms, AutomationEventType::preset);
            if (_presetToInsert) e->setPresetUuid(_presetToInsert->uuid());
            _automation->selectedEvent = e;
            setState(EditorState::play);
            return;
        }
        case EditorState::duplicateInsert:
            if (!_eventToDuplicate) return;
            _automation->addEventFromOther(*_eventToDuplicate, ms);
            setState(EditorState::play);
            return;
        case EditorState::insertLoop1:
            _automation->addEvent(ms, AutomationEventType::loop);
            setState(EditorState::insertLoop2);
            return;
        case EditorState::insertLoop2:
            _automation->setUseLoopPoints(true);
            _automation->addEvent(ms, AutomationEventType::loop);
            setState(EditorState::play);
            return;
    }
}

void AudioEditor::insertPreset(const std::shared_ptr<const StoredPreset>& preset) {
    if (!preset) return;
    _presetToInsert = preset;
    setState(EditorState::insert);
}

void AudioEditor::duplicateEvent(const AutomationEventPtr& event) {
    if (!event) return;
    _eventToDuplicate = event;
    setState(EditorState::duplicateInsert);
}

void AudioEditor::editEvent(const AutomationEventPtr& event, bool allowNone) {
    if (!event) return;
    QPointer<AudioEditor> self(this);
    EventEditor::buildDialog(this, event, allowNone, [self] {
        if (self) self->rebuild();
    });
}

void AudioEditor::deleteSelectedEvent() {
    if (!_automation->selectedEvent) return;
    _automation->removeEvent(_automation->selectedEvent);
    rebuild();
}

// The loop settings are as they were before the taps began: their switch is set only by
// the second tap, so a cancelled or left insertion never stores it on without a pair.
void AudioEditor::cancelInsert() {
    leaveInsert();
    rebuild();
}

void AudioEditor::leaveInsert() {
    if (_state == EditorState::play) return;
    if (_state == EditorState::insertLoop1 || _state == EditorState::insertLoop2)
        _automation->removeAllLoopEvents();
    // Nothing is rebuilt any more: the page is on its way out.
    _state = EditorState::play;
}

// ---- loop, speed, pitch --------------------------------------------------------------

void AudioEditor::enableLoop(std::optional<bool> enable) {
    _automation->setLoopEnable(enable.value_or(false));
    rebuild();
}

void AudioEditor::useLoopPoints(bool use) {
    // Loop points that are not a pair are dropped either way; switching on without a
    // pair asks for two new ones, and the second tap switches them on.
    if (!_automation->hasLoopPoints() && use) {
        setState(EditorState::insertLoop1);
        return;
    }
    _automation->setUseLoopPoints(use);
    rebuild();
}

void AudioEditor::setLoopTimes(int times) {
    _automation->setLoopTimes(times);
    rebuild();
}

void AudioEditor::setSpeed(double factor) {
    _automation->setSpeedValue(factor);
    _automation->setSpeed(factor);
    rebuild();
}

void AudioEditor::setPitch(qint64 semitones) {
    _automation->setPitchValue(semitones);
    _automation->setPitch(semitones);
    rebuild();
}

void AudioEditor::setPanelPage(int page) {
    if (page < 0 || page >= kPanelCount || page == _panelPage) return;
    _panelPage = page;
    _automation->selectedEvent.reset();
    debugPrint(QString::number(page));
    if (page == 0) _shownEventType = AutomationEventType::preset;
    if (page == 1) _shownEventType = AutomationEventType::loop;
    rebuild();
}

// ---- transport and stepping ----------------------------------------------------------

void AudioEditor::rewind() {
    _automation->rewind();
    _playPosition = 0;
    rebuild();
}

void AudioEditor::playPause() {
    if (!_automation->failure().isEmpty()) {
        SnackBar::show(this, _automation->failure(), SnackBar::Kind::Error);
        return;
    }
    _automation->playPause();
    rebuild();
}

void AudioEditor::stepLeft() {
    stepBy(false);
}

void AudioEditor::stepRight() {
    stepBy(true);
}

void AudioEditor::stepBy(bool right) {
    const AutomationEventPtr e = _automation->selectedEvent;
    // One pixel of the zoom band; without the timing there is no step to take.
    if (!e || !(_pointsPerMs > 0.0)) return;
    const auto step = qint64(std::ceil(_pointsPerPixel / _pointsPerMs));
    const qint64 t = durationMs();
    // One past the end (a hand-written file) steps from the end, where its marker stands.
    const qint64 from = t > 0 ? std::min(e->time, t) : e->time;
    if (right) {
        e->time = from < t - step ? from + step : t;
    } else {
        e->time = step < from ? from - step : 0;
    }
    _automation->sortEvents();
    rebuild();
}

// ---- rebuilding ----------------------------------------------------------------------

void AudioEditor::refreshWaveform() {
    if (_tornDown) return;
    _waveformView->setData(_waveform);
    _waveformView->setPlayPosition(_playPosition);
    _waveformView->setShownEventType(showEventType());
    _waveformView->rebuild();
}

void AudioEditor::rebuild() {
    if (_tornDown) return;
    const bool playState = _state == EditorState::play;
    _banner->setVisible(!playState);
    _banner->setText(
        _state == EditorState::insertLoop1   ? QStringLiteral("Tap here to insert loop start")
        : _state == EditorState::insertLoop2 ? QStringLiteral("Tap here to insert loop end")
                                             : QStringLiteral("Tap here to insert event"));
    _pages->setVisible(playState);
    _cancel->setVisible(!playState);
    _pages->setCurrentIndex(_panelPage);
    auto* dots = static_cast<PageDots*>(_dots);
    dots->current = _panelPage;
    // The strip keeps its height; its dots show only while the panels do.
    dots->shown = playState;
    dots->update();

    // The first open of a run can take seconds: the button says it is on its way.
    const bool loading = _automation->playerState() == ProcessingState::loading;
    const bool showPause =
        _automation->playing() && _automation->playerState() != ProcessingState::completed;
    _playButton->setIcon(MaterialIcons::icon(loading     ? MaterialIcons::hourglassEmpty
                                             : showPause ? MaterialIcons::pause
                                                         : MaterialIcons::playArrow,
                                             AppColors::white));
    // A track that cannot be played says why where Play would be pressed.
    const QString failure = _automation->failure();
    _playButton->setEnabled(failure.isEmpty());
    _playButton->setToolTip(!failure.isEmpty() ? failure
                            : loading          ? QStringLiteral("Loading")
                            : showPause        ? QStringLiteral("Pause")
                                               : QStringLiteral("Play"));

    refreshWaveform();

    _presetsPanel->refresh();
    // An event is placed by a tap on the waveform: without one there is nowhere to tap.
    const bool noWaveform = !_noWaveform->text().isEmpty();
    for (QPushButton* b : {_presetsPanel->insertButton(), _presetsPanel->duplicateButton()}) {
        if (noWaveform) b->setEnabled(false);
        b->setToolTip(noWaveform ? _noWaveform->text() : QString());
    }
    _loopPanel->refresh();
    _speedPanel->setValues(_track->speed, _track->pitch);
    const QString seekOff = _automation->seekOffReason();
    _speedPanel->setSpeedOff(seekOff.isEmpty() ? QString() : QStringLiteral("Off: ") + seekOff);
}
