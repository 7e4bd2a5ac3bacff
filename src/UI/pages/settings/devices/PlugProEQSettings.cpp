/*
 * Shows an eleven-band equalizer kept in the amplifier and edits it live. TenBandEQPage does the
 * shared work: it stores and sends the chosen group, asks for its values, keeps the bands disabled
 * until a reply, the last time-out or a lost link, and sends the edits. Two subclasses supply the
 * record and commands for Bluetooth and speaker; each sets its model and then calls setUp() from
 * its constructor. The counter _requestToken ties replies and timers to the latest request, so
 * older ones change nothing. Edits go into the model's record, and refresh() copies that to the
 * widgets.
 */
#include "UI/pages/settings/devices/PlugProEQSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/settings/devices/DeviceSettingsSupport.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/VerticalThickSlider.h"
#include "UI/widgets/presets/EqualizerEditor.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpace.h"
#include "bluetooth/devices/communication/PlugProCommunication.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/effects/plug_pro/EQ.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

namespace {
// The band values start at this position of the reply; the flags follow the bands.
constexpr size_t bandCount = 11;
// Zero-based places in the reply of the Bluetooth equalizer: the bands take 0 to 10, and place 11
// is not read.
constexpr size_t invertPosition = 12;
constexpr size_t mutePosition = 13;

const char* toggleStyle =
    "QToolButton { border: 1px solid #757575; border-radius: 6px; background: transparent;"
    " padding: 4px; }"
    "QToolButton:checked { border: 1px solid #2196F3; background: rgba(33,150,243,0.35); }";
}  // namespace

// ---- EQGroup -------------------------------------------------------------------------------

EQGroup::EQGroup(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("EQ Group"), this);
    QFont f = label->font();
    f.setPixelSize(16);
    label->setFont(f);
    row->addWidget(label);
    _combo = new QComboBox(this);
    _combo->setObjectName(QStringLiteral("EQGroupCombo"));
    // The label counts from 1, the stored number from 0: "Group 1" carries 0. The rest of the page
    // uses the stored number.
    for (int i = 1; i <= 4; ++i) _combo->addItem(QStringLiteral("Group %1").arg(i), i - 1);
    // activated comes only from a choice by the user, so setGroup() called by refresh() does not
    // send the group back to the amplifier.
    connect(_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) Q_EMIT groupChosen(_combo->itemData(index).toInt());
    });
    row->addWidget(_combo);
}

void EQGroup::setGroup(int group) {
    // A group outside 0 to 3 is not found; the index is then -1 and the box shows no selection.
    const int index = _combo->findData(group);
    _combo->setCurrentIndex(index);
}

int EQGroup::group() const {
    return _combo->currentData().toInt();
}

// ---- BTAudioOptions --------------------------------------------------------------------------

BTAudioOptions::BTAudioOptions(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto make = [this](const QString& tip) {
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIconSize(QSize(40, 40));
        b->setStyleSheet(QString::fromLatin1(toggleStyle));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    _invert = make(QStringLiteral("Invert the phase of Bluetooth Audio."));
    _invert->setIcon(TonewellIcons::icon(TonewellIcons::phaseInvert, AppColors::grey300));
    _mute = make(QStringLiteral("Mute Bluetooth audio."));
    // The buttons show the flags they are given; a press only reports.
    connect(_invert, &QToolButton::clicked, this, [this] {
        // The click has already flipped the checkable button, so it is set back to the flag held
        // here. With _invertOn false a press emits true, and the button turns on only when the
        // owner answers through setFlags().
        _invert->setChecked(_invertOn);
        Q_EMIT invertPressed(!_invertOn);
    });
    connect(_mute, &QToolButton::clicked, this, [this] {
        _mute->setChecked(_muteOn);
        Q_EMIT mutePressed(!_muteOn);
    });
    row->addWidget(_invert);
    row->addWidget(_mute);
    // Also gives the mute button its first icon, which depends on the flag.
    setFlags(false, false);
}

void BTAudioOptions::setFlags(bool invert, bool mute) {
    _invertOn = invert;
    _muteOn = mute;
    _invert->setChecked(invert);
    _mute->setChecked(mute);
    _mute->setIcon(MaterialIcons::icon(mute ? MaterialIcons::volumeOff : MaterialIcons::volumeUp,
                                       AppColors::grey300));
}

// ---- EQBands ---------------------------------------------------------------------------------

EQBands::EQBands(const std::vector<Parameter*>& parameters, QWidget* parent)
    : QWidget(parent), _parameters(parameters) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const int count = int(_parameters.size());
    for (Parameter* p : _parameters) {
        auto* s = new VerticalThickSlider(this);
        s->setObjectName(p->name());
        s->setLabel(p->name());
        s->setRange(p->formatter()->min(), p->formatter()->max());
        // The slider is appended at the end of the loop, so the size of the list is the number of
        // the band being made: 0 for the first.
        s->setActiveColor(EqualizerEditor::bandColor(int(_sliders.size()), count, true));
        s->setSkipEmitCount(3);
        // The decibels without their unit: "-12.0 db" does not fit a band's width.
        s->setLabelFormatter([](double v) { return QString::number(v, 'f', 1); });
        // p is captured so that the signal tells which band moved. The parameters are not owned
        // here and must outlive this widget.
        connect(s, &VerticalThickSlider::changed, this,
                [this, p](double v, bool skip) { Q_EMIT bandChanged(p, v, skip); });
        connect(s, &VerticalThickSlider::dragEnded, this,
                [this, p](double v) { Q_EMIT bandDragEnded(p, v); });
        row->addWidget(s, 1);
        _sliders.append(s);
    }
    refresh();
}

void EQBands::refresh() {
    for (size_t i = 0; i < _parameters.size(); ++i)
        _sliders[int(i)]->setValue(_parameters[i]->value());
}

// ---- TenBandEQPage -----------------------------------------------------------------------------

TenBandEQPage::TenBandEQPage(const QString& title, const QString& headerText, char32_t headerIcon,
                             QWidget* parent)
    : QWidget(parent), _headerText(headerText), _headerIcon(headerIcon) {
    setWindowTitle(title);
    setObjectName(title);
}

void TenBandEQPage::setUp(plug_pro::DeviceEQ* eq, PlugProCommunication* communication,
                          QWidget* options) {
    // Must run from the subclass constructor, after its model is set: the calls below end in
    // storedGroup(), sendRequest() and other overrides, which the base constructor could not
    // reach.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);
    // The page then holds the message alone. _eq and _header stay unset, and on that refresh() and
    // relayout() return early.
    if (!eq || !communication) {
        auto* label = new QLabel(QStringLiteral("This amplifier has no such equalizer."), this);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        return;
    }
    _eq = eq;
    _communication = communication;
    _options = options;

    _headerTitle = new QWidget(this);
    auto* titleRow = new QHBoxLayout(_headerTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(_headerTitle);
    icon->setPixmap(MaterialIcons::icon(_headerIcon).pixmap(24, 24));
    titleRow->addWidget(icon);
    auto* text = new QLabel(_headerText, _headerTitle);
    QFont tf = text->font();
    tf.setPixelSize(18);
    text->setFont(tf);
    titleRow->addWidget(text);

    _group = new EQGroup(this);
    connect(_group, &EQGroup::groupChosen, this, [this](int group) {
        // Stored first, since requestGroup() reads storedGroup(); the amplifier is told of the new
        // group before its values are asked for.
        storeGroup(group);
        sendGroup(group);
        requestGroup();
    });

    _buttons = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(6);
    _reset = new QPushButton(QStringLiteral("Reset"), _buttons);
    _save = new QPushButton(QStringLiteral("Save"), _buttons);
    AppTheme::setButtonStyle(_reset, AppTheme::ButtonStyle::raised);
    AppTheme::setButtonStyle(_save, AppTheme::ButtonStyle::raised);
    connect(_reset, &QPushButton::clicked, this, &TenBandEQPage::resetCurve);
    connect(_save, &QPushButton::clicked, this, [this] { saveGroup(storedGroup()); });
    buttonRow->addWidget(_reset);
    buttonRow->addWidget(_save);

    _header = new QVBoxLayout();
    _header->setSpacing(8);
    column->addLayout(_header);

    _waiting = new QLabel(QStringLiteral("Reading the group from the amplifier…"), this);
    _waiting->setAlignment(Qt::AlignCenter);
    _waiting->setWordWrap(true);
    QPalette wp = _waiting->palette();
    wp.setColor(QPalette::WindowText, AppColors::grey);
    _waiting->setPalette(wp);
    column->addWidget(_waiting);

    // Made without a parent; the scroll area takes ownership in setWidget() below.
    _bands = new EQBands(eq->parameters());
    // The record gets every change, the amplifier only those not marked skip; dragEnded then sends
    // the last value of a drag, which may have been skipped.
    connect(_bands, &EQBands::bandChanged, this, [this](Parameter* p, double v, bool skip) {
        setBand(p, v);
        if (!skip) NuxDeviceControl::instance().sendParameter(p);
        refresh();
    });
    connect(_bands, &EQBands::bandDragEnded, this, [this](Parameter* p, double v) {
        setBand(p, v);
        NuxDeviceControl::instance().sendParameter(p);
        refresh();
    });
    // Eleven bands need more than a narrow window's width: they scroll sideways there.
    auto* bandScroll = new QScrollArea(this);
    bandScroll->setObjectName(QStringLiteral("EQBandsScroll"));
    bandScroll->setFrameShape(QFrame::NoFrame);
    bandScroll->setWidgetResizable(true);
    bandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bandScroll->setWidget(_bands);
    DragScroll::install(bandScroll);
    // Not a stop of its own: Tab goes to the controls it holds, and scrolls to them.
    bandScroll->setFocusPolicy(Qt::NoFocus);
    column->addWidget(bandScroll, 1);

    // The curve, its group and its store are the amplifier's: without it they would
    // change nothing.
    auto* notice =
        new AmpLinkNotice(AmpLinkNotice::pageText(), AmpLinkNotice::Shown::whileDisconnected, this);
    // The scroll area is guarded, not _bands: refresh() sets the enabled state of _bands by
    // _awaitingReply, so the two reasons for greying act on different widgets.
    for (QWidget* w :
         {static_cast<QWidget*>(_group), _buttons, _options, static_cast<QWidget*>(bandScroll)})
        notice->guard(w);
    column->insertWidget(0, notice);

    // A request the amplifier can no longer answer must not keep the bands waiting; when
    // the amplifier is back, the bands show what it holds, not what was shown before.
    connect(&NuxDeviceControl::instance(), &NuxDeviceControl::connectStatus, this,
            [this](DeviceConnectionState state) {
                if (state == DeviceConnectionState::connectionComplete) {
                    requestGroup();
                    return;
                }
                if (state != DeviceConnectionState::disconnected || !_awaitingReply) return;
                // A new token makes the reply or timer of the dropped request stale, should it
                // still come.
                ++_requestToken;
                _replyTimer.cancel();
                _awaitingReply = false;
                refresh();
            });

    // Both last: requestGroup() ends in refresh(), which uses the group box, label and bands
    // without testing them.
    relayout();
    requestGroup();
}

// The amplifier takes a band in its own steps: the band keeps, and so shows, the value
// it is sent, not the finer one the pointer reached.
void TenBandEQPage::setBand(Parameter* p, double value) {
    // setValue() alone would keep the finer value; setting the parameter again from its own MIDI
    // number brings it to a step.
    p->setValue(value);
    p->setMidiValue(p->midiValue());
}

void TenBandEQPage::requestGroup(int attempt) {
    // If this request is number 5 and another group is chosen before the reply, that one gets 6,
    // and onReply() ignores the reply to 5.
    const quint64 token = ++_requestToken;
    // Set before sending: should the reply come within sendRequest(), setting it afterwards would
    // leave the page waiting for an answer already used.
    _awaitingReply = true;
    _replyLost = false;
    _replyTimer.cancel();
    QPointer<TenBandEQPage> self(this);
    // The callback may run after the page is closed, hence the QPointer.
    sendRequest(storedGroup(), [self, token](const std::vector<int>& bytes) {
        if (self) self->onReply(token, bytes);
    });
    // Not sent (no amplifier): there is nothing to wait for.
    if (token == _requestToken && !requestPending()) _awaitingReply = false;
    // A reply lost on the way would keep the bands greyed for good.
    if (_awaitingReply && token == _requestToken) {
        // Started only when the reply did not come during the call above. The attempt number
        // travels with the timer, so the retries are counted across requests.
        _replyTimer = Scheduler::instance().singleShot(replyTimeoutMs, [self, token, attempt] {
            if (self) self->onReplyTimeout(token, attempt);
        });
    }
    refresh();
}

void TenBandEQPage::onReplyTimeout(quint64 token, int attempt) {
    if (token != _requestToken || !_awaitingReply) return;
    // If replyAttempts were 3, the time-outs of attempts 1 and 2 would ask again and that of
    // attempt 3 would give up.
    if (attempt < replyAttempts) {
        requestGroup(attempt + 1);
        return;
    }
    // After giving up, a late reply must not change the bands under the message, so its token is
    // made stale.
    ++_requestToken;
    _awaitingReply = false;
    _replyLost = true;
    refresh();
}

QString TenBandEQPage::statusText() const {
    if (_awaitingReply) return QStringLiteral("Reading the group from the amplifier…");
    if (_replyLost)
        return QStringLiteral(
            "The amplifier did not send this group's values: the bands show the values last "
            "known, which may not be the amplifier's.");
    return QString();
}

void TenBandEQPage::onReply(quint64 token, const std::vector<int>& bytes) {
    // A reply to a request a newer one replaced changes nothing.
    if (token != _requestToken || !_awaitingReply) return;
    _replyTimer.cancel();
    _awaitingReply = false;
    // An empty answer means the request was dropped: the bands stay as they are.
    if (!bytes.empty()) applyReply(bytes);
    refresh();
}

void TenBandEQPage::applyReply(const std::vector<int>& bytes) {
    NuxData values;
    // At most eleven values are taken, so flags behind the bands are left to the subclass.
    // Bounding comes before the cast to a byte: 200 becomes 127 and -1 becomes 0, where a bare
    // cast would make 255 of -1.
    for (size_t i = 0; i < bytes.size() && i < bandCount; ++i)
        values.push_back(std::uint8_t(qBound(0, bytes[i], 127)));
    _eq->setupFromNuxPayload(values);
}

void TenBandEQPage::resetCurve() {
    const std::vector<int> values = resetValues();
    const auto& params = _eq->parameters();
    for (size_t i = 0; i < params.size(); ++i) {
        // A band without a reset value goes to 0.0, so an empty list flattens the curve.
        if (i < values.size())
            params[i]->setMidiValue(values[i]);
        else
            params[i]->setValue(0.0);
        // Sent band by band and not saved: keeping the result in the group is left to the Save
        // button.
        NuxDeviceControl::instance().sendParameter(params[i]);
    }
    refresh();
}

void TenBandEQPage::refresh() {
    if (!_eq) return;
    _group->setGroup(storedGroup());
    _waiting->setText(statusText());
    _waiting->setVisible(!_waiting->text().isEmpty());
    // Disabled while waiting, as the reply would overwrite an edit made meanwhile.
    _bands->setEnabled(!_awaitingReply);
    _bands->refresh();
    refreshOptions();
}

void TenBandEQPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void TenBandEQPage::relayout() {
    // A resize can arrive on a page without an equalizer, where there is no header to fill.
    if (!_header) return;
    const QWidget* w = window();
    // A page not yet placed in its window has only a default size, which says nothing of
    // the window's shape: it starts in the narrower portrait layout, so that opening it
    // never widens a narrow window, and takes the window's shape when it is shown.
    const bool placed = w != this || isVisible();
    // A 400 by 800 window gives portrait, 800 by 400 landscape; a square one counts as portrait.
    const bool portrait = !placed || w->width() <= w->height();
    if (_laidOut && portrait == _portrait) return;
    _laidOut = true;
    _portrait = portrait;
    // Deleting the items removes only the places: the widgets stay children of the page and are
    // placed again below. Inner rows are emptied first.
    while (QLayoutItem* item = _header->takeAt(0)) {
        if (QLayout* rowLayout = item->layout())
            while (QLayoutItem* inner = rowLayout->takeAt(0)) delete inner;
        delete item;
    }
    auto* first = new QHBoxLayout();
    if (portrait) {
        first->addWidget(_headerTitle);
        first->addStretch(1);
        first->addWidget(_buttons);
        _header->addLayout(first);
        auto* second = new QHBoxLayout();
        second->addWidget(_group);
        if (_options) {
            second->addStretch(1);
            second->addWidget(_options);
        }
        second->addStretch(1);
        _header->addLayout(second);
        _headerTitle->show();
    } else {
        // The title has no place in the landscape row and would otherwise stay visible where it
        // last was; portrait shows it again.
        _headerTitle->hide();
        first->addWidget(_group);
        first->addStretch(1);
        if (_options) {
            first->addWidget(_options);
            first->addStretch(1);
        }
        first->addWidget(_buttons);
        _header->addLayout(first);
    }
}

// ---- PlugProEQSettings -----------------------------------------------------------------------

PlugProEQSettings::PlugProEQSettings(QWidget* parent)
    : TenBandEQPage(QStringLiteral("Bluetooth EQ Settings"), QStringLiteral("Bluetooth Settings"),
                    MaterialIcons::bluetooth, parent) {
    _model = device_settings::plugPro(NuxDeviceControl::instance().device());
    PlugProCommunication* c =
        _model ? dynamic_cast<PlugProCommunication*>(&_model->communication()) : nullptr;
    if (_model && c) {
        // Made before setUp(), which places it and whose first refresh() reads it.
        _audio = new BTAudioOptions(this);
        NuxPlugProConfiguration* r = &_model->proConfig();
        // Record first, then the amplifier, then refresh(), which sets the button from the record,
        // as the button does not switch itself.
        connect(_audio, &BTAudioOptions::invertPressed, this, [this, r, c](bool on) {
            r->bluetoothInvert = on;
            c->setBTInvert(on);
            refresh();
        });
        connect(_audio, &BTAudioOptions::mutePressed, this, [this, r, c](bool on) {
            r->bluetoothMute = on;
            c->setBTMute(on);
            refresh();
        });
    }
    setUp(_model && c ? &_model->proConfig().bluetoothEQ : nullptr, c, _audio);
}

int PlugProEQSettings::storedGroup() const {
    // _model is not tested in these overrides: the page calls them only after setUp() has accepted
    // an equalizer, for which the model must exist.
    return _model->proConfig().bluetoothEQGroup;
}
void PlugProEQSettings::storeGroup(int group) {
    _model->proConfig().bluetoothEQGroup = group;
}
void PlugProEQSettings::sendGroup(int group) {
    communication()->setBTEq(group);
}
void PlugProEQSettings::saveGroup(int group) {
    communication()->saveBTEQGroup(group);
}
void PlugProEQSettings::sendRequest(int group,
                                    std::function<void(const std::vector<int>&)> onReply) {
    communication()->requestBTEQData(group, std::move(onReply));
}
bool PlugProEQSettings::requestPending() const {
    // Read by requestGroup() right after sending; false means no reply is due and the wait ends at
    // once.
    return communication()->bluetoothEQPending();
}

void PlugProEQSettings::applyReply(const std::vector<int>& bytes) {
    TenBandEQPage::applyReply(bytes);
    NuxPlugProConfiguration& r = _model->proConfig();
    // Each flag needs a reply long enough: 13 values set invert and leave mute as it was, 11 leave
    // both.
    if (bytes.size() > invertPosition) r.bluetoothInvert = bytes[invertPosition] >= 1;
    if (bytes.size() > mutePosition) r.bluetoothMute = bytes[mutePosition] >= 1;
}

void PlugProEQSettings::refreshOptions() {
    if (_audio)
        _audio->setFlags(_model->proConfig().bluetoothInvert, _model->proConfig().bluetoothMute);
}

// ---- SpaceSpeakerEQSettings --------------------------------------------------------------------

const std::vector<int>& SpaceSpeakerEQSettings::factoryCurve() {
    // MIDI values, one for each band in parameter order. resetCurve() would set bands past the end
    // of a shorter list to 0.0.
    static const std::vector<int> curve{50, 73, 75, 64, 50, 67, 36, 50, 50, 34, 81};
    return curve;
}

SpaceSpeakerEQSettings::SpaceSpeakerEQSettings(QWidget* parent)
    : TenBandEQPage(QStringLiteral("Speaker EQ Settings"), QStringLiteral("Speaker Settings"),
                    MaterialIcons::speaker, parent) {
    _model = device_settings::space(NuxDeviceControl::instance().device());
    PlugProCommunication* c =
        _model ? dynamic_cast<PlugProCommunication*>(&_model->communication()) : nullptr;
    // This page has no options widget, so relayout() leaves its place out.
    setUp(_model && c ? &_model->spaceConfig().speakerEQ : nullptr, c, nullptr);
}

int SpaceSpeakerEQSettings::storedGroup() const {
    return _model->spaceConfig().speakerEQGroup;
}
void SpaceSpeakerEQSettings::storeGroup(int group) {
    _model->spaceConfig().speakerEQGroup = group;
}
void SpaceSpeakerEQSettings::sendGroup(int group) {
    communication()->setSpeakerEq(group);
}
void SpaceSpeakerEQSettings::saveGroup(int group) {
    communication()->saveSpeakerEQGroup(group);
}
void SpaceSpeakerEQSettings::sendRequest(int group,
                                         std::function<void(const std::vector<int>&)> onReply) {
    communication()->requestSpeakerEQData(group, std::move(onReply));
}
bool SpaceSpeakerEQSettings::requestPending() const {
    return communication()->speakerEQPending();
}
std::vector<int> SpaceSpeakerEQSettings::resetValues() const {
    // Only the first group has a curve of its own; the others reset flat.
    if (storedGroup() == 0) return factoryCurve();
    // An empty list makes resetCurve() set every band to 0.0.
    return {};
}
